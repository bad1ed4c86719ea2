// The program's sound effects and spoken words reach a real sound server.
//
// The test starts a private PulseAudio daemon whose only output is a null
// sink, records that sink's monitor, and lets the real sound player (through
// PlaySoundFile) and the real speaker play into it. Each sound is then found
// in the recording by its energy and compared with what was sent: heard at
// all, as loud, and as long. It is skipped only where no sound server can be
// started.

#include "data/session.h"
#include "kit/mainbas.h"
#include "platform/realservices.h"
#include "platform/speech.h"
#include "platform/synth.h"
#include "tools/soundbench/soundrecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

class tst_soundserver : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateSoundServer> m_server;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<QtSoundPlayer> m_sound;
    std::unique_ptr<SynthSpeaker> m_british;
    std::unique_ptr<SynthSpeaker> m_american;

    // Waits until what was started since fromMs has sounded and ended, and
    // returns what the recording holds from fromMs on.
    QVector<Segment> heardSince(qint64 fromMs)
    {
        (void)QTest::qWaitFor([&] { return m_recorder->soundEndedSince(fromMs, 2 * SplitQuietMs); }, 20000);
        return m_recorder->segmentsSince(fromMs);
    }

    // The recording from now on starts with quiet: nothing is still sounding.
    qint64 quietNow()
    {
        (void)QTest::qWaitFor(
            [&] {
                const QVector<Segment> s = m_recorder->segmentsSince(0);
                return s.isEmpty() || m_recorder->ms() - s.last().endMs >= SplitQuietMs;
            },
            20000);
        return m_recorder->ms();
    }

    // The recorded sound is the one sent: as long (a little latency and
    // rounding aside) and about as loud.
    static void compare(const QVector<Segment> &heard, const Segment &sent, const QString &what)
    {
        QVERIFY2(sent.peak > 0, qPrintable(what + QStringLiteral(": nothing to send")));
        QVERIFY2(!heard.isEmpty(), qPrintable(what + QStringLiteral(" was not heard: the recording is silent")));
        QVERIFY2(heard.size() == 1, qPrintable(what + QStringLiteral(" was heard in pieces: ") + describe(heard)));
        const Segment &h = heard.first();
        const QString detail = QStringLiteral("%1: heard %2 ms at peak %3, sent %4 ms at peak %5")
                                   .arg(what)
                                   .arg(h.lengthMs())
                                   .arg(h.peak)
                                   .arg(sent.lengthMs())
                                   .arg(sent.peak);
        qInfo("%s", qPrintable(detail));
        // A sound is never heard shorter than sent (but for the frames at
        // its ends); a busy machine may stretch it with a pause.
        QVERIFY2(h.lengthMs() >= sent.lengthMs() * 97 / 100 - 30, qPrintable(detail + QStringLiteral(": cut short")));
        QVERIFY2(h.lengthMs() <= sent.lengthMs() * 11 / 10 + 100, qPrintable(detail + QStringLiteral(": too long")));
        QVERIFY2(h.peak >= sent.peak * 6 / 10 && h.peak <= sent.peak * 14 / 10,
                 qPrintable(detail + QStringLiteral(": level changed")));
    }

private slots:
    void initTestCase()
    {
        QString why;
        m_server = std::make_unique<PrivateSoundServer>();
        if (!m_server->start(&why))
            QSKIP(qPrintable(QStringLiteral("no sound server could be started: ") + why));
        // Before anything touches Qt Multimedia, which connects once.
        qputenv("PULSE_SERVER", m_server->address().toLocal8Bit());
        m_recorder = std::make_unique<Recorder>();
        QVERIFY2(m_recorder->start(m_server->address(), &why), qPrintable(why));
        // A second of the monitor before the first sound.
        QVERIFY(QTest::qWaitFor([&] { return m_recorder->ms() >= 1000; }, 20000));
        QVERIFY2(m_recorder->segmentsSince(0).isEmpty(), "the null sink is silent before any sound");

        session().Folders = DataFolders::portable(QStringLiteral(QB_STAGE_DIR));
        m_sound = std::make_unique<QtSoundPlayer>();
        services().sound = m_sound.get();
        m_british = std::make_unique<SynthSpeaker>(voiceName(VoiceChoice::British));
        m_american = std::make_unique<SynthSpeaker>(voiceName(VoiceChoice::American));
    }

    void cleanupTestCase()
    {
        services() = Services{};
        m_british.reset();
        m_american.reset();
        m_sound.reset();
        m_recorder.reset();
        m_server.reset();
    }

    void wordIsSpokenEveryTime_data()
    {
        QTest::addColumn<bool>("british");
        QTest::addColumn<QString>("text");
        QTest::addRow("British tomato") << true << "tomato";
        QTest::addRow("British tomato again") << true << "tomato";
        QTest::addRow("British phrase") << true << "look after";
        QTest::addRow("American tomato") << false << "tomato";
    }
    void wordIsSpokenEveryTime()
    {
        QFETCH(bool, british);
        QFETCH(QString, text);
        services().speech = british ? static_cast<Speaker *>(m_british.get()) : m_american.get();
        const Segment sent = soundOfSpeech(voiceName(british ? VoiceChoice::British : VoiceChoice::American), text);
        const qint64 from = quietNow();
        speak(text);
        compare(heardSince(from), sent, QStringLiteral("\"%1\"").arg(text));
    }

    void newWordCutsOffTheLast()
    {
        services().speech = m_british.get();
        const QString longText = QStringLiteral("the quick brown fox jumps over the lazy dog");
        const Segment whole = soundOfSpeech(voiceName(VoiceChoice::British), longText);
        const Segment word = soundOfSpeech(voiceName(VoiceChoice::British), QStringLiteral("cat"));
        QVERIFY(whole.lengthMs() > word.lengthMs() + 1500);

        // Two texts at once: only the second is heard.
        qint64 from = quietNow();
        speak(longText);
        speak(QStringLiteral("cat"));
        compare(heardSince(from), word, QStringLiteral("\"cat\" given right after a sentence"));

        // A text given while another is heard stops it.
        from = quietNow();
        speak(longText);
        QVERIFY2(QTest::qWaitFor([&] { return !m_recorder->segmentsSince(from).isEmpty(); }, 20000),
                 "the sentence was not heard");
        speak(QStringLiteral("cat"));
        const QVector<Segment> heard = heardSince(from);
        const QString detail = describe(heard);
        QVERIFY2(!heard.isEmpty(), "nothing heard");
        QVERIFY2(heard.last().endMs - heard.first().startMs < whole.lengthMs() - 500,
                 qPrintable(QStringLiteral("the sentence went on: ") + detail));
        QVERIFY2(heard.last().lengthMs() >= word.lengthMs() * 97 / 100 - 30,
                 qPrintable(QStringLiteral("\"cat\" was not heard after the sentence: ") + detail));
    }

    // A listening mode gets its first word ready while its opening sound
    // plays: the word is then heard once, whole, after the sound; a word got
    // ready but not asked for is never heard.
    void preparedWordIsSpokenOnce()
    {
        services().speech = m_british.get();
        const Segment opening = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(QStringLiteral("snone.lib")));
        const Segment word = soundOfSpeech(voiceName(VoiceChoice::British), QStringLiteral("tomato"));
        qint64 from = quietNow();
        prepareSpeech(QStringLiteral("tomato"));
        PlaySoundFile(QStringLiteral("snone.lib"), 0);
        speak(QStringLiteral("tomato"));
        QVector<Segment> heard = heardSince(from);
        QVERIFY2(!heard.isEmpty(), "nothing heard");
        const qint64 span = heard.last().endMs - heard.first().startMs;
        QVERIFY2(span >= opening.lengthMs() + word.lengthMs() - 40 &&
                     span <= opening.lengthMs() + word.lengthMs() + 600,
                 qPrintable(describe(heard)));
        const int endPeak = m_recorder->peakBetween(heard.last().endMs - word.lengthMs(), heard.last().endMs);
        QVERIFY2(endPeak >= word.peak * 6 / 10 && endPeak <= word.peak * 14 / 10, qPrintable(describe(heard)));

        from = quietNow();
        prepareSpeech(QStringLiteral("tomato"));
        speak(QStringLiteral("cat"));
        compare(heardSince(from), soundOfSpeech(voiceName(VoiceChoice::British), QStringLiteral("cat")),
                QStringLiteral("\"cat\" after \"tomato\" was got ready"));
    }

    void soundFileIsPlayedWhole_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f : {"s00.lib", "s01.lib", "s02.lib", "sc1.lib", "swa.lib", "swb.lib", "swc.lib", "swd.lib",
                              "sclose.lib", "snone.lib"})
            QTest::addRow("%s", f) << QString::fromLatin1(f);
    }
    void soundFileIsPlayedWhole()
    {
        QFETCH(QString, file);
        const Segment sent = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(file));
        const qint64 from = quietNow();
        PlaySoundFile(file, 0); // returns once the sound has ended
        compare(heardSince(from), sent, file);
    }

    void laterSoundCutsOffTheEarlier()
    {
        const Segment start = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(QStringLiteral("s00.lib")));
        const Segment soft = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(QStringLiteral("snone.lib")));
        const qint64 from = quietNow();
        PlaySoundFile(QStringLiteral("s00.lib"), 1);
        QVERIFY2(QTest::qWaitFor([&] { return !m_recorder->segmentsSince(from).isEmpty(); }, 20000),
                 "s00.lib was not heard");
        PlaySoundFile(QStringLiteral("snone.lib"), 1);
        const QVector<Segment> heard = heardSince(from);
        QVERIFY2(!heard.isEmpty() && heard.last().endMs - heard.first().startMs < start.lengthMs() - 300,
                 qPrintable(QStringLiteral("s00.lib went on: ") + describe(heard)));
        // The recording ends with the soft sound, whole.
        const int endPeak = m_recorder->peakBetween(heard.last().endMs - soft.lengthMs(), heard.last().endMs);
        QVERIFY2(
            endPeak >= soft.peak * 6 / 10 && endPeak <= soft.peak * 14 / 10,
            qPrintable(QStringLiteral("snone.lib was not heard last (end peak %1): ").arg(endPeak) + describe(heard)));
    }

    // A word asked for while a sound effect is still heard (重读 right after
    // a wrong answer's sound) waits for the sound's end: the two are heard
    // one after the other, not on top of each other.
    void wordWaitsForTheSound()
    {
        services().speech = m_british.get();
        // s02.lib: a wrong typed answer.
        const Segment sound = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(QStringLiteral("s02.lib")));
        const Segment word = soundOfSpeech(voiceName(VoiceChoice::British), QStringLiteral("tomato"));
        const qint64 from = quietNow();
        PlaySoundFile(QStringLiteral("s02.lib"), 1);
        speak(QStringLiteral("tomato"));
        const QVector<Segment> heard = heardSince(from);
        QVERIFY2(!heard.isEmpty(), "nothing heard");
        const qint64 span = heard.last().endMs - heard.first().startMs;
        const QString detail = QStringLiteral("sound %1 ms, word %2 ms, heard %3")
                                   .arg(sound.lengthMs())
                                   .arg(word.lengthMs())
                                   .arg(describe(heard));
        QVERIFY2(span >= sound.lengthMs() + word.lengthMs() - 40, qPrintable(QStringLiteral("overlap: ") + detail));
        // The word is whole at the end: as loud as sent.
        const int endPeak = m_recorder->peakBetween(heard.last().endMs - word.lengthMs(), heard.last().endMs);
        QVERIFY2(endPeak >= word.peak * 6 / 10 && endPeak <= word.peak * 14 / 10,
                 qPrintable(QStringLiteral("the word was not heard whole (peak %1): ").arg(endPeak) + detail));
    }

    // The sound server goes away while the program runs, and comes back
    // after a while (as after a restart, or a server started after the
    // program): sounds meanwhile are silent and hold no one longer than
    // their length, and then sound comes back by itself, sound effects and
    // words alike. Last, as it restarts the server.
    void soundComesBackWithTheServer()
    {
        services().speech = m_british.get();
        m_recorder.reset();
        m_server->stop();
        // Longer than a client library's own retry after a lost connection.
        QElapsedTimer down;
        down.start();
        int played = 0;
        while (down.elapsed() < 4000) {
            QElapsedTimer one;
            one.start();
            PlaySoundFile(QStringLiteral("snone.lib"), 0);
            QVERIFY2(one.elapsed() < 1500, qPrintable(QStringLiteral("held %1 ms").arg(one.elapsed())));
            if (played++ % 5 == 0)
                speak(QStringLiteral("tomato"));
        }
        QString why;
        QVERIFY2(m_server->start(&why), qPrintable(why));
        m_recorder = std::make_unique<Recorder>();
        QVERIFY2(m_recorder->start(m_server->address(), &why), qPrintable(why));
        QVERIFY(QTest::qWaitFor([&] { return m_recorder->ms() >= 500; }, 20000));

        // The output is tried again at most once a second: within a few
        // sounds a second apart it is heard again.
        const QString file = QStringLiteral("s01.lib");
        const Segment sent = soundOfWav(QDir(QStringLiteral(QB_STAGE_DIR)).filePath(file));
        qint64 from = quietNow();
        bool heard = false;
        for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
            PlaySoundFile(file, 1);
            heard = QTest::qWaitFor([&] { return !m_recorder->segmentsSince(from).isEmpty(); }, 1200);
        }
        QVERIFY2(heard, "no sound after the server came back");
        from = quietNow();
        PlaySoundFile(file, 0);
        compare(heardSince(from), sent, file + QStringLiteral(" after the server came back"));
        const Segment word = soundOfSpeech(voiceName(VoiceChoice::British), QStringLiteral("tomato"));
        from = quietNow();
        speak(QStringLiteral("tomato"));
        compare(heardSince(from), word, QStringLiteral("\"tomato\" after the server came back"));
    }
};

QTEST_MAIN(tst_soundserver)
#include "tst_soundserver.moc"
