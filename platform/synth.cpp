#include "synth.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>

extern "C" {
cst_voice *register_cmu_us_slt(const char *voxdir);
cst_voice *register_cmu_us_rms(const char *voxdir);
cst_voice *register_cmu_us_kal16(const char *voxdir);
cst_voice *register_cmu_us_awb(const char *voxdir);
}

namespace {

const QString EspeakPrefix = QStringLiteral("espeak-ng/");
const QString FlitePrefix = QStringLiteral("flite/");

// ---- eSpeak NG: one library state per process, shared by every voice ----

QMutex &espeakLock()
{
    static QMutex m;
    return m;
}

// Sample rate of the started library, 0 before the start, -1 when it failed.
int espeakRate = 0;
QByteArray espeakVoice; // the voice the library has set

int collectSamples(short *wav, int count, espeak_EVENT *events)
{
    auto *out = static_cast<QByteArray *>(events->user_data);
    if (wav && count > 0 && out)
        out->append(reinterpret_cast<const char *>(wav), qsizetype(count) * 2);
    return 0;
}

bool startEspeak()
{
    if (espeakRate == 0) {
        // Without DONT_EXIT the library ends the process when its data is missing.
        espeakRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (espeakRate <= 0)
            espeakRate = -1;
        else
            espeak_SetSynthCallback(collectSamples);
    }
    return espeakRate > 0;
}

class EspeakSynthesizer : public Synthesizer
{
public:
    // voice: an eSpeak NG voice, optionally with a variant ("+m3") and a
    // speed in words per minute ("@150").
    explicit EspeakSynthesizer(const QByteArray &voice)
    {
        const qsizetype at = voice.indexOf('@');
        m_voice = at < 0 ? voice : voice.left(at);
        m_rate = at < 0 ? espeakRATE_NORMAL : voice.mid(at + 1).toInt();
    }

    SpeechPcm synthesize(const QString &text) override
    {
        SpeechPcm pcm;
        const QByteArray utf8 = text.toUtf8();
        if (utf8.trimmed().isEmpty())
            return pcm;
        QMutexLocker lock(&espeakLock());
        if (!select())
            return pcm;
        QByteArray samples;
        if (espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                         &samples) != EE_OK)
            return pcm;
        pcm.sampleRate = espeakRate;
        pcm.samples = samples;
        return pcm;
    }

    QString transcription(const QString &text) override
    {
        const QByteArray utf8 = text.toUtf8();
        QMutexLocker lock(&espeakLock());
        if (!select())
            return {};
        QString ipa;
        const void *at = utf8.constData();
        while (at) {
            const char *part = espeak_TextToPhonemes(&at, espeakCHARS_UTF8, 0x02); // IPA
            if (!part)
                break;
            if (!ipa.isEmpty())
                ipa += QLatin1Char(' ');
            ipa += QString::fromUtf8(part);
        }
        return ipa;
    }

    // Makes this voice the library's; false when the library has no such voice.
    bool select()
    {
        if (!startEspeak())
            return false;
        if (m_voice.isEmpty())
            return false;
        if (espeakVoice != m_voice) {
            if (espeak_SetVoiceByName(m_voice.constData()) != EE_OK)
                return false;
            espeakVoice = m_voice;
        }
        return m_rate >= espeakRATE_MINIMUM && m_rate <= espeakRATE_MAXIMUM &&
               espeak_SetParameter(espeakRATE, m_rate, 0) == EE_OK;
    }

private:
    QByteArray m_voice;
    int m_rate = espeakRATE_NORMAL;
};

// ---- Flite: voices registered once, then used from one thread at a time ----

using FliteRegister = cst_voice *(*)(const char *);

struct FliteVoice
{
    const char *name;
    FliteRegister reg;
    cst_voice *voice = nullptr;
};

FliteVoice fliteVoices[] = {
    {"slt", register_cmu_us_slt},
    {"rms", register_cmu_us_rms},
    {"kal16", register_cmu_us_kal16},
    {"awb", register_cmu_us_awb},
};

QMutex &fliteLock()
{
    static QMutex m;
    return m;
}

class FliteSynthesizer : public Synthesizer
{
public:
    explicit FliteSynthesizer(cst_voice *voice) : m_voice(voice) {}

    SpeechPcm synthesize(const QString &text) override
    {
        SpeechPcm pcm;
        const QByteArray utf8 = text.toUtf8();
        if (utf8.trimmed().isEmpty())
            return pcm;
        QMutexLocker lock(&fliteLock());
        cst_wave *w = flite_text_to_wave(utf8.constData(), m_voice);
        if (!w)
            return pcm;
        if (w->num_channels == 1 && w->num_samples > 0) {
            pcm.sampleRate = w->sample_rate;
            pcm.samples = QByteArray(reinterpret_cast<const char *>(w->samples), qsizetype(w->num_samples) * 2);
        }
        delete_wave(w);
        return pcm;
    }

private:
    cst_voice *m_voice;
};

} // namespace

QStringList availableVoiceNames()
{
    QStringList names;
    {
        QMutexLocker lock(&espeakLock());
        if (startEspeak()) {
            // Voices are named by their file: gmw/en-GB-x-rp is en-gb-x-rp.
            for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v) {
                const QString file = QString::fromLatin1((*v)->identifier).section(QLatin1Char('/'), -1).toLower();
                if (file == QLatin1String("en") || file.startsWith(QLatin1String("en-")))
                    names << EspeakPrefix + file;
            }
        }
    }
    for (const FliteVoice &v : fliteVoices)
        names << FlitePrefix + QString::fromLatin1(v.name);
    return names;
}

std::unique_ptr<Synthesizer> openSynthesizer(const QString &voiceName, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<Synthesizer>();
    };
    if (voiceName.startsWith(EspeakPrefix)) {
        auto s = std::make_unique<EspeakSynthesizer>(voiceName.mid(EspeakPrefix.size()).toUtf8());
        QMutexLocker lock(&espeakLock());
        if (!startEspeak())
            return fail(QStringLiteral("the eSpeak NG library did not start (is espeak-ng-data installed?)"));
        if (!s->select())
            return fail(QStringLiteral("eSpeak NG cannot speak as %1").arg(voiceName.mid(EspeakPrefix.size())));
        return s;
    }
    if (voiceName.startsWith(FlitePrefix)) {
        QMutexLocker lock(&fliteLock());
        static const bool started = (flite_init(), true);
        Q_UNUSED(started);
        for (FliteVoice &v : fliteVoices) {
            if (voiceName.mid(FlitePrefix.size()) == QLatin1String(v.name)) {
                if (!v.voice)
                    v.voice = v.reg(nullptr);
                if (!v.voice)
                    return fail(QStringLiteral("flite could not load the voice %1").arg(v.name));
                return std::make_unique<FliteSynthesizer>(v.voice);
            }
        }
        return fail(QStringLiteral("flite has no voice %1").arg(voiceName.mid(FlitePrefix.size())));
    }
    return fail(QStringLiteral("unknown voice %1").arg(voiceName));
}
