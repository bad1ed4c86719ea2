// The program's sound effects and spoken words reach a real sound server.
//
// The test starts a private PulseAudio daemon whose only output is a null
// sink, records that sink's monitor, and lets the real sound player (through
// PlaySoundFile) and the real speaker play into it. Each sound is then found
// in the recording by its energy and compared with what was sent: heard at
// all, as loud, and as long. It is skipped only where no sound server can be
// started.

#include "data/session.h"
#include "platform/mainbas.h"
#include "platform/realservices.h"
#include "platform/speech.h"
#include "platform/synth.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

constexpr int Rate = 44100; // of the recording, the null sink's own rate
constexpr int FrameMs = 10;
constexpr int LoudPeak = 300;     // a frame whose peak passes this is sound
constexpr int SplitQuietMs = 250; // quiet this long ends a sound (notes and syllables pause less)

struct Segment
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    int peak = 0;
    qint64 lengthMs() const { return endMs - startMs; }
};

// The sounds in 16-bit mono samples, found by their energy in 10 ms frames.
QVector<Segment> segmentsOf(const qint16 *s, qsizetype n, int rate)
{
    QVector<Segment> out;
    const qsizetype frame = rate * FrameMs / 1000;
    qint64 quietMs = 0;
    bool open = false;
    for (qsizetype at = 0; at < n; at += frame) {
        int peak = 0;
        for (qsizetype i = at; i < qMin(n, at + frame); ++i)
            peak = qMax(peak, qAbs(int(s[i])));
        const qint64 ms = at * 1000 / rate;
        if (peak > LoudPeak) {
            if (!open || quietMs >= SplitQuietMs)
                out.append(Segment{ms, ms, 0});
            open = true;
            quietMs = 0;
            out.last().endMs = ms + FrameMs;
            out.last().peak = qMax(out.last().peak, peak);
        } else {
            quietMs += FrameMs;
        }
    }
    return out;
}

QVector<Segment> segmentsOf(const QByteArray &pcm, int rate)
{
    return segmentsOf(reinterpret_cast<const qint16 *>(pcm.constData()), pcm.size() / 2, rate);
}

// The one sound of a WAV file or of a spoken text, as sent.
Segment soundOf(const QVector<Segment> &segments)
{
    Segment all;
    if (segments.isEmpty())
        return all;
    all.startMs = segments.first().startMs;
    all.endMs = segments.last().endMs;
    for (const Segment &s : segments)
        all.peak = qMax(all.peak, s.peak);
    return all;
}

Segment soundOfWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (b.size() < 44)
        return {};
    return soundOf(segmentsOf(b.mid(44), int(qFromLittleEndian<quint32>(b.constData() + 24))));
}

Segment soundOfSpeech(const QString &voice, const QString &text)
{
    std::unique_ptr<Synthesizer> synth = openSynthesizer(voice);
    if (!synth)
        return {};
    const SpeechPcm pcm = synth->synthesize(text);
    return soundOf(segmentsOf(pcm.samples, pcm.sampleRate));
}

// A PulseAudio daemon of this test's own: a null sink "qbnull", reached
// through a socket in a temporary folder, so it touches no other server.
class PrivateSoundServer
{
public:
    ~PrivateSoundServer()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QString address() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }

    // Starts the daemon and waits until it answers; false with *why set when
    // there is none to be had.
    bool start(QString *why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (daemon.isEmpty() || pactl.isEmpty()) {
            *why = QStringLiteral("pulseaudio or pactl is not installed");
            return false;
        }
        QFile script(m_dir.filePath(QStringLiteral("server.pa")));
        if (!m_dir.isValid() || !script.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        script.write(QStringLiteral("load-module module-null-sink sink_name=qbnull norewinds=1\n"
                                    "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                    "set-default-sink qbnull\n")
                         .arg(m_dir.filePath(QStringLiteral("native")))
                         .toUtf8());
        script.close();
        // Its own runtime and home folders; as root it only warns.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_RUNTIME_DIR", "HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            env.insert(QString::fromLatin1(name), m_dir.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(daemon,
                       {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                        QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr")});
        if (!m_daemon.waitForStarted(10000)) {
            *why = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
            return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            QProcess probe;
            probe.start(pactl, {QStringLiteral("-s"), address(), QStringLiteral("info")});
            if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return true;
            if (m_daemon.state() == QProcess::NotRunning || m_daemon.waitForFinished(100))
                break;
        }
        *why = QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(m_daemon.readAll()).trimmed();
        return false;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

// Records the null sink's monitor: 16-bit mono samples at Rate.
class Recorder
{
public:
    ~Recorder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &server, QString *why)
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty()) {
            *why = QStringLiteral("parec is not installed");
            return false;
        }
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_pcm += m_process.readAllStandardOutput(); });
        m_process.start(parec, {QStringLiteral("-s"), server, QStringLiteral("-d"), QStringLiteral("qbnull.monitor"),
                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--channels=1"),
                                QStringLiteral("--latency-msec=20")});
        if (!m_process.waitForStarted(10000)) {
            *why = QStringLiteral("parec did not start");
            return false;
        }
        return true;
    }

    qint64 ms() const { return m_pcm.size() / 2 * 1000 / Rate; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // The sounds recorded since fromMs.
    QVector<Segment> segmentsSince(qint64 fromMs) const
    {
        const qsizetype from = qMin<qsizetype>(m_pcm.size(), fromMs * Rate / 1000 * 2);
        QVector<Segment> s = segmentsOf(m_pcm.mid(from), Rate);
        for (Segment &x : s) {
            x.startMs += fromMs;
            x.endMs += fromMs;
        }
        return s;
    }

    // Some sound since fromMs, and quiet after it for quietMs.
    bool soundEndedSince(qint64 fromMs, qint64 quietMs) const
    {
        const QVector<Segment> s = segmentsSince(fromMs);
        return !s.isEmpty() && ms() - s.last().endMs >= quietMs;
    }

    int peakBetween(qint64 fromMs, qint64 toMs) const
    {
        int peak = 0;
        const auto *s = reinterpret_cast<const qint16 *>(m_pcm.constData());
        const qsizetype n = m_pcm.size() / 2;
        for (qsizetype i = qMax<qsizetype>(0, fromMs * Rate / 1000); i < qMin<qsizetype>(n, toMs * Rate / 1000); ++i)
            peak = qMax(peak, qAbs(int(s[i])));
        return peak;
    }

private:
    QProcess m_process;
    QByteArray m_pcm;
};

QString describe(const QVector<Segment> &segments)
{
    QStringList parts;
    for (const Segment &s : segments)
        parts << QStringLiteral("%1..%2 ms peak %3").arg(s.startMs).arg(s.endMs).arg(s.peak);
    return parts.isEmpty() ? QStringLiteral("silence") : parts.join(QStringLiteral(", "));
}

} // namespace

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
};

QTEST_MAIN(tst_soundserver)
#include "tst_soundserver.moc"
