#include "speech.h"

#include "audioout.h"
#include "synth.h"

#include <QThread>

#include <atomic>

void speak(const QString &text)
{
    if (services().speech && !text.isEmpty())
        services().speech->speak(text);
}

void prepareSpeech(const QString &text)
{
    if (services().speech && !text.trimmed().isEmpty())
        services().speech->prepare(text);
}

SpeechPcm withoutLeadingSilence(const SpeechPcm &pcm, int keepMs)
{
    // Quieter than this (about -54 dBFS) is silence to a listener.
    constexpr int AudibleLevel = 64;
    const auto *s = reinterpret_cast<const qint16 *>(pcm.samples.constData());
    const qsizetype n = pcm.samples.size() / 2;
    qsizetype first = 0;
    while (first < n && qAbs(int(s[first])) < AudibleLevel)
        ++first;
    const qsizetype keep = qsizetype(pcm.sampleRate) * keepMs / 1000;
    if (first == n || first <= keep)
        return pcm;
    SpeechPcm trimmed;
    trimmed.sampleRate = pcm.sampleRate;
    trimmed.samples = pcm.samples.mid((first - keep) * 2);
    return trimmed;
}

QString voiceName(VoiceChoice choice)
{
    // British: eSpeak NG's Received Pronunciation, the accent of the books'
    // British transcriptions, with its Klatt-synthesiser variant "edward",
    // which a recogniser understands far better than the default formant
    // voice, at 150 words a minute for learners. American: flite's "rms", the
    // best understood of the American voices. scripts/measure-voices.sh
    // measures them.
    switch (choice) {
    case VoiceChoice::British:
        return QStringLiteral("espeak-ng/en-gb-x-rp+edward@150");
    case VoiceChoice::American:
        return QStringLiteral("flite/rms");
    }
    return {};
}

VoiceChoice chooseVoice(const QStringList &arguments, const QString &environment)
{
    QString wanted = environment;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--voice") && i + 1 < arguments.size())
            wanted = arguments[++i];
        else if (a.startsWith(QLatin1String("--voice=")))
            wanted = a.mid(8);
    }
    wanted = wanted.trimmed().toLower();
    if (wanted == QLatin1String("american") || wanted == QLatin1String("us"))
        return VoiceChoice::American;
    if (!wanted.isEmpty() && wanted != QLatin1String("british") && wanted != QLatin1String("gb") &&
        wanted != QLatin1String("uk"))
        qWarning("Unknown voice \"%s\" (british or american): speaking British English", qPrintable(wanted));
    return VoiceChoice::British;
}

namespace {

// Lives on the speech thread: opens the voice on the first text and turns
// texts into samples there.
class SpeechWorker : public QObject
{
public:
    SpeechWorker(const QString &voice, std::atomic<quint64> *latest) : m_voice(voice), m_latest(latest) {}

    // Synthesises text unless a newer one is waiting. Returns false with
    // *error set when the voice cannot be opened.
    // A text prepared ahead (id 0) is never superseded.
    bool synthesize(quint64 id, const QString &text, SpeechPcm *pcm, QString *error)
    {
        if (id != 0 && id != m_latest->load())
            return true; // superseded before it was said
        if (!m_synth && !m_failed) {
            m_synth = openSynthesizer(m_voice, &m_error);
            m_failed = !m_synth;
        }
        if (!m_synth) {
            *error = m_error;
            return false;
        }
        *pcm = withoutLeadingSilence(m_synth->synthesize(text));
        return true;
    }

private:
    QString m_voice;
    std::atomic<quint64> *m_latest;
    std::unique_ptr<Synthesizer> m_synth;
    bool m_failed = false;
    QString m_error;
};

} // namespace

struct SynthSpeaker::Impl
{
    QString voice;
    std::atomic<quint64> latest{0};
    QThread thread;
    SpeechWorker *worker = nullptr; // on the speech thread once started
    QObject context;                // receives the results on this thread
    OnceLog log{QStringLiteral("Speech")};
    // The text prepared ahead: its samples once synthesised, and the id of
    // the speak() waiting for them, if one came before they were ready.
    struct Prepared
    {
        QString text;
        quint64 token = 0;
        bool ready = false;
        SpeechPcm pcm;
        quint64 waitingId = 0;
    } prepared;
    quint64 prepareTokens = 0;
    PcmOutput output{&log, PcmOutput::Role::Words};

    ~Impl()
    {
        if (worker) {
            thread.quit();
            thread.wait();
            delete worker;
        }
    }

    void start()
    {
        worker = new SpeechWorker(voice, &latest);
        worker->moveToThread(&thread);
        thread.setObjectName(QStringLiteral("speech"));
        thread.start();
    }

    void play(const QString &text, const SpeechPcm &pcm)
    {
        if (pcm.samples.isEmpty()) {
            log.warn(QStringLiteral("silent"), QStringLiteral("the voice %1 said nothing for \"%2\"").arg(voice, text));
            return;
        }
        PcmSound sound;
        sound.format.setSampleRate(pcm.sampleRate);
        sound.format.setChannelCount(1);
        sound.format.setSampleFormat(QAudioFormat::Int16);
        sound.data = pcm.samples;
        QString why;
        if (!output.play(sound, &why))
            log.warn(why, why);
    }
};

SynthSpeaker::SynthSpeaker(const QString &voiceName) : d(std::make_unique<Impl>())
{
    d->voice = voiceName;
}

SynthSpeaker::~SynthSpeaker() = default;

void SynthSpeaker::prepare(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (!d->worker)
        d->start();
    Impl *impl = d.get();
    impl->prepared = Impl::Prepared{};
    impl->prepared.text = text;
    const quint64 token = impl->prepared.token = ++impl->prepareTokens;
    SpeechWorker *worker = d->worker;
    QMetaObject::invokeMethod(
        worker,
        [impl, worker, token, text] {
            SpeechPcm pcm;
            QString error;
            const bool opened = worker->synthesize(0, text, &pcm, &error);
            QMetaObject::invokeMethod(
                &impl->context,
                [impl, token, text, pcm, opened, error] {
                    Impl::Prepared &p = impl->prepared;
                    if (p.token != token)
                        return; // another text was prepared since
                    if (!opened) {
                        impl->log.warn(QStringLiteral("voice"), QStringLiteral("cannot open the voice: %1").arg(error));
                        p = Impl::Prepared{};
                        return;
                    }
                    if (p.waitingId != 0) {
                        // speak() came first: say it now, unless a newer text has.
                        const bool current = p.waitingId == impl->latest.load();
                        p = Impl::Prepared{};
                        if (current)
                            impl->play(text, pcm);
                        return;
                    }
                    p.pcm = pcm;
                    p.ready = true;
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SynthSpeaker::speak(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    const quint64 id = ++d->latest;
    d->output.stop(); // cut off the word still being heard
    Impl::Prepared &p = d->prepared;
    if (!p.text.isEmpty() && p.text == text) {
        if (p.ready) {
            const SpeechPcm pcm = p.pcm;
            p = Impl::Prepared{};
            d->play(text, pcm);
        } else {
            p.waitingId = id; // played when its synthesis ends
        }
        return;
    }
    if (!d->worker)
        d->start();
    Impl *impl = d.get();
    SpeechWorker *worker = d->worker;
    QMetaObject::invokeMethod(
        worker,
        [impl, worker, id, text] {
            SpeechPcm pcm;
            QString error;
            const bool opened = worker->synthesize(id, text, &pcm, &error);
            // Back on the speaker's thread; dropped when the speaker is gone.
            QMetaObject::invokeMethod(
                &impl->context,
                [impl, id, text, pcm, opened, error] {
                    if (!opened)
                        impl->log.warn(QStringLiteral("voice"), QStringLiteral("cannot open the voice: %1").arg(error));
                    else if (id == impl->latest.load())
                        impl->play(text, pcm);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
