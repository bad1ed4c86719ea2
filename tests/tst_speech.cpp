/*
 * Checks the speech side without a sound server: how chooseVoice picks British or American from
 * the arguments and an environment value, that the British voice's transcription keeps British
 * vowels, that both voices give audible samples of a plausible length, that withoutLeadingSilence
 * drops only quiet samples at the start, and that bad voice names are refused while listed ones
 * open. Tests that need a voice open their own Synthesizer through openSynthesizer and voiceName,
 * so no state passes from one test to the next.
 */
#include "platform/speech.h"
#include "platform/synth.h"

#include <QtTest>

// The voices behind the speaker and how a learner chooses one. Playing them
// on a sound server is tst_soundserver's part.

class tst_speech : public QObject
{
    Q_OBJECT
private slots:
    void voiceIsChosenByOptionOrEnvironment_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("american");
        QTest::addColumn<bool>("warns");
        const QString app = QStringLiteral("quillbay");
        QTest::addRow("nothing asked") << QStringList{app} << QString() << false << false;
        QTest::addRow("option, two words") << QStringList{app, "--voice", "american"} << QString() << true << false;
        QTest::addRow("option with =") << QStringList{app, "--voice=us"} << QString() << true << false;
        QTest::addRow("environment") << QStringList{app} << "American" << true << false;
        // An option given on the command line wins over the environment value.
        QTest::addRow("option over environment") << QStringList{app, "--voice=british"} << "us" << false << false;
        QTest::addRow("uk") << QStringList{app, "--voice", "uk"} << QString() << false << false;
        // An unknown value falls back to British and logs a warning.
        QTest::addRow("unknown value") << QStringList{app, "--voice=welsh"} << QString() << false << true;
        // "--voice" with nothing after it gives no value, so the environment's "us" decides.
        QTest::addRow("option without value") << QStringList{app, "--voice"} << "us" << true << false;
        // The first argument is taken as the program name and is not read as an option.
        QTest::addRow("program name is no option") << QStringList{"--voice=us"} << QString() << false << false;
    }
    void voiceIsChosenByOptionOrEnvironment()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(bool, american);
        QFETCH(bool, warns);
        // Registered before the call so the expected warning is matched; QtTest fails the row if
        // the message then never appears.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown voice"));
        QCOMPARE(chooseVoice(arguments, environment), american ? VoiceChoice::American : VoiceChoice::British);
    }

    void britishVoiceSaysWhatTheBooksTranscribe_data()
    {
        // Where British and American English part, as the books' British
        // transcriptions show it (/təˈmɑːtəʊ/, /ˈɑːftə/, /ˈwɔːtə/, /hɒt/).
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("british");
        QTest::addColumn<QString>("notBritish");
        QTest::addRow("tomato") << "tomato"
                                << "mˈɑːt"
                                << "eɪ";
        QTest::addRow("after") << "after"
                               << "ˈɑːf"
                               << "æ";
        QTest::addRow("water, no r") << "water"
                                     << "ɔːt"
                                     << "ɹ";
        QTest::addRow("hot") << "hot"
                             << "ɒ"
                             << "ɑː";
        QTest::addRow("go") << "go"
                            << "əʊ"
                            << "oʊ";
    }
    void britishVoiceSaysWhatTheBooksTranscribe()
    {
        QFETCH(QString, word);
        QFETCH(QString, british);
        QFETCH(QString, notBritish);
        QString error;
        std::unique_ptr<Synthesizer> voice = openSynthesizer(voiceName(VoiceChoice::British), &error);
        QVERIFY2(voice, qPrintable(error));
        const QString said = voice->transcription(word);
        // Both checks are substring tests on the whole transcription, so a notBritish sound
        // anywhere in it fails the row.
        QVERIFY2(said.contains(british) && !said.contains(notBritish), qPrintable(said));
    }

    void chosenVoicesSpeak_data()
    {
        QTest::addColumn<bool>("british");
        QTest::addRow("British") << true;
        QTest::addRow("American") << false;
    }
    void chosenVoicesSpeak()
    {
        QFETCH(bool, british);
        QString error;
        std::unique_ptr<Synthesizer> voice =
            openSynthesizer(voiceName(british ? VoiceChoice::British : VoiceChoice::American), &error);
        QVERIFY2(voice, qPrintable(error));
        const SpeechPcm word = voice->synthesize(QStringLiteral("apple"));
        QVERIFY(word.sampleRate >= 8000);
        QVERIFY2(word.durationMs() > 200 && word.durationMs() < 2000, qPrintable(QString::number(word.durationMs())));
        int peak = 0;
        // samples holds raw bytes read as 16-bit values, so the sample count is half the byte
        // size.
        const auto *s = reinterpret_cast<const qint16 *>(word.samples.constData());
        for (qsizetype i = 0; i < word.samples.size() / 2; ++i)
            peak = qMax(peak, qAbs(int(s[i])));
        // 3000 of a possible 32767 rules out a voice that only whispers or gives near-silence.
        QVERIFY2(peak > 3000, "audible");
        // A phrase as the books hold them takes longer; blanks say nothing.
        QVERIFY(voice->synthesize(QStringLiteral("look after the garden")).durationMs() > word.durationMs() + 300);
        // Text of blanks only, and empty text, must both give no samples at all.
        QVERIFY(voice->synthesize(QStringLiteral("   ")).samples.isEmpty());
        QVERIFY(voice->synthesize(QString()).samples.isEmpty());
    }

    void leadingSilenceIsCut_data()
    {
        QTest::addColumn<int>("silentMs");   // before the first audible sample
        QTest::addColumn<int>("startsAtMs"); // where the cut sound's first audible sample is
        QTest::addColumn<bool>("audible");
        // At 16000 Hz, 170 ms is 2720 silent samples; the expected 10 ms means 160 quiet samples
        // are kept before the tone, so some lead-in stays.
        QTest::addRow("170 ms of silence") << 170 << 10 << true;
        // Silence shorter than that lead-in is kept whole.
        QTest::addRow("less than kept") << 6 << 6 << true;
        QTest::addRow("none") << 0 << 0 << true;
        QTest::addRow("all silent") << 300 << -1 << false;
    }
    void leadingSilenceIsCut()
    {
        QFETCH(int, silentMs);
        QFETCH(int, startsAtMs);
        QFETCH(bool, audible);
        const int rate = 16000;
        // Sample count is rate * silentMs / 1000, e.g. 16000 * 170 / 1000 = 2720.
        QVector<qint16> samples(rate * silentMs / 1000, 0);
        if (!samples.isEmpty())
            samples[samples.size() / 2] = 40; // noise below hearing
        if (audible)
            for (int i = 0; i < rate / 10; ++i)
                samples << qint16(i % 2 ? 9000 : -9000);
        SpeechPcm pcm;
        pcm.sampleRate = rate;
        pcm.samples = QByteArray(reinterpret_cast<const char *>(samples.constData()), samples.size() * 2);
        const SpeechPcm cut = withoutLeadingSilence(pcm);
        QCOMPARE(cut.sampleRate, rate);
        // Input with no audible sample comes back unchanged.
        if (!audible) {
            QCOMPARE(cut.samples, pcm.samples);
            return;
        }
        // The sound itself is untouched, only silence left out.
        QVERIFY(pcm.samples.endsWith(cut.samples));
        const auto *s = reinterpret_cast<const qint16 *>(cut.samples.constData());
        int first = 0;
        // 1000 separates the 40 noise sample from the ±9000 tone, so this finds where the tone
        // starts.
        while (qAbs(s[first]) < 1000)
            ++first;
        QCOMPARE(first, rate * startsAtMs / 1000);
    }

    // flite's American voice opens each word with about 170 ms of silence; the
    // speaker leaves it out, so the word is heard as soon as it is played.
    void americanWordStartsAtOnce()
    {
        QString error;
        std::unique_ptr<Synthesizer> voice = openSynthesizer(voiceName(VoiceChoice::American), &error);
        QVERIFY2(voice, qPrintable(error));
        const SpeechPcm word = voice->synthesize(QStringLiteral("tomato"));
        // Returns the time in ms of the first sample of magnitude 300 or more; if none reaches it,
        // the whole length is returned.
        auto audibleFromMs = [](const SpeechPcm &pcm) {
            const auto *s = reinterpret_cast<const qint16 *>(pcm.samples.constData());
            qsizetype i = 0;
            while (i < pcm.samples.size() / 2 && qAbs(int(s[i])) < 300)
                ++i;
            return i * 1000 / pcm.sampleRate;
        };
        // Guards the test's premise: without a silent opening the cut would have nothing to show.
        QVERIFY2(audibleFromMs(word) > 100, "the voice no longer opens with silence: the cut is not needed");
        const SpeechPcm cut = withoutLeadingSilence(word);
        // 25 ms allows the short lead-in the cut keeps.
        QVERIFY2(audibleFromMs(cut) <= 25, qPrintable(QString::number(audibleFromMs(cut))));
        // The cut must have removed more than 80 ms, not just trimmed a few samples.
        QVERIFY(word.durationMs() - cut.durationMs() > 80);
    }

    void unknownVoiceIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("eSpeak NG voice") << "espeak-ng/xx-nonesuch";
        QTest::addRow("empty eSpeak NG voice") << "espeak-ng/";
        // The row name marks the part after @ as a speed; 20 is expected to fall outside what is
        // accepted.
        QTest::addRow("eSpeak NG speed out of range") << "espeak-ng/en-gb-x-rp@20";
        QTest::addRow("flite voice") << "flite/nonesuch";
        QTest::addRow("no engine") << "nonesuch";
    }
    void unknownVoiceIsRefused()
    {
        QFETCH(QString, name);
        QString error;
        // A refused name must both give no synthesizer and fill error, so callers can report why.
        QVERIFY(!openSynthesizer(name, &error));
        QVERIFY(!error.isEmpty());
    }

    void listedVoicesOpen()
    {
        const QStringList names = availableVoiceNames();
        // Both eSpeak NG voices must be listed, and then every listed name, these and any other,
        // has to open.
        QVERIFY(names.contains(QStringLiteral("espeak-ng/en-gb-x-rp")));
        QVERIFY(names.contains(QStringLiteral("espeak-ng/en-us")));
        for (const QString &name : names) {
            QString error;
            QVERIFY2(openSynthesizer(name, &error), qPrintable(name + QStringLiteral(": ") + error));
        }
    }
};

QTEST_MAIN(tst_speech)
#include "tst_speech.moc"
