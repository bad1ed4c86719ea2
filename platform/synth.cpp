/*
 * Provides the program's speech voices from two engines that are loaded at run time. eSpeak NG has
 * one process-wide state that all its voices share. Flite loads each voice library on first use.
 * availableVoiceNames lists the English eSpeak NG voices and the fixed Flite voices under their
 * prefixes. openSynthesizer checks a name, starts the engine or loads the voice under that
 * engine's mutex, and returns a Synthesizer. Before every call an eSpeak synthesiser sets its
 * voice and speed again under the lock, because another voice may have changed them.
 */
#include "synth.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>

#include <dlfcn.h>

#include <type_traits>

namespace {

// These prefixes choose the engine in openSynthesizer, and availableVoiceNames puts them before
// each voice name.
const QString EspeakPrefix = QStringLiteral("espeak-ng/");
const QString FlitePrefix = QStringLiteral("flite/");

// ---- eSpeak NG: one library state per process, shared by every voice ----

QMutex &espeakLock()
{
    // The mutex is built on the first call. It guards espeakRate, espeakVoice, espeak and every
    // call into the library made in this file.
    static QMutex m;
    return m;
}

// Sample rate of the started library, 0 before the start, -1 when it failed.
int espeakRate = 0;
// select uses this to skip SetVoiceByName when the library already has the voice. It stays empty
// until the first successful select.
QByteArray espeakVoice; // the voice the library has set

// The library, loaded with the first voice (it brings the sound server's
// client libraries, which a start without speech does not need).
struct EspeakLibrary
{
    // Each pointer takes its type from the library's own declaration through decltype, so a
    // signature that does not match fails to compile. load fills the pointers from dlsym.
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
    decltype(&espeak_TextToPhonemes) TextToPhonemes = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_SetParameter) SetParameter = nullptr;
    decltype(&espeak_ListVoices) ListVoices = nullptr;

    bool load()
    {
        // RTLD_NOW resolves every symbol here, so a missing dependency fails now rather than
        // later. RTLD_LOCAL keeps the library's symbols private. The handle is never closed, so
        // the pointers stay valid.
        void *library = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        // get casts dlsym's void pointer to the type of the field it is given and reports whether
        // the symbol was found.
        auto get = [library](auto *function, const char *name) {
            *function = reinterpret_cast<std::remove_pointer_t<decltype(function)>>(dlsym(library, name));
            return *function != nullptr;
        };
        // The && chain stops at the first missing symbol and leaves the later fields null. load
        // runs only once, because espeakRate is no longer 0 afterwards, so a partial load is
        // neither retried nor used.
        return get(&Initialize, "espeak_Initialize") && get(&SetSynthCallback, "espeak_SetSynthCallback") &&
               get(&Synth, "espeak_Synth") && get(&TextToPhonemes, "espeak_TextToPhonemes") &&
               get(&SetVoiceByName, "espeak_SetVoiceByName") && get(&SetParameter, "espeak_SetParameter") &&
               get(&ListVoices, "espeak_ListVoices");
    }
};
EspeakLibrary espeak;

// The library calls this during espeak_Synth with each block of 16-bit samples. user_data is the
// QByteArray that synthesize passes in, and count is in samples, so 100 samples add 200 bytes.
// Returning 0 lets synthesis go on.
int collectSamples(short *wav, int count, espeak_EVENT *events)
{
    auto *out = static_cast<QByteArray *>(events->user_data);
    if (wav && count > 0 && out)
        out->append(reinterpret_cast<const char *>(wav), qsizetype(count) * 2);
    return 0;
}

bool startEspeak()
{
    // Only the first call tries to start the library. After it, espeakRate holds the rate or -1,
    // so a failed start is never retried. The caller must hold espeakLock.
    if (espeakRate == 0) {
        // Without DONT_EXIT the library ends the process when its data is missing.
        espeakRate =
            espeak.load() ? espeak.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) : -1;
        if (espeakRate <= 0)
            espeakRate = -1;
        else
            espeak.SetSynthCallback(collectSamples);
    }
    return espeakRate > 0;
}

// An eSpeak NG voice that holds only its name and speed. It takes over the shared library with
// select before each use.
class EspeakSynthesizer : public Synthesizer
{
public:
    // voice: an eSpeak NG voice, optionally with a variant ("+m3") and a
    // speed in words per minute ("@150").
    explicit EspeakSynthesizer(const QByteArray &voice)
    {
        // "en-gb-x-rp+m3@150" gives the voice "en-gb-x-rp+m3" and the rate 150. Text after '@'
        // that is not a number gives 0, which select rejects as below the minimum.
        const qsizetype at = voice.indexOf('@');
        m_voice = at < 0 ? voice : voice.left(at);
        m_rate = at < 0 ? espeakRATE_NORMAL : voice.mid(at + 1).toInt();
    }

    SpeechPcm synthesize(const QString &text) override
    {
        SpeechPcm pcm;
        const QByteArray utf8 = text.toUtf8();
        // Blank text returns an empty SpeechPcm with rate 0 and never takes the lock.
        if (utf8.trimmed().isEmpty())
            return pcm;
        QMutexLocker lock(&espeakLock());
        // The voice is selected again on every call, because another EspeakSynthesizer may have
        // set a different voice or speed since the last one.
        if (!select())
            return pcm;
        QByteArray samples;
        // The size counts the terminating null byte. Position 0 with POS_CHARACTER starts at the
        // first character, and &samples becomes the user_data that collectSamples appends to. On
        // an error the partial samples are dropped.
        if (espeak.Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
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
        // TextToPhonemes moves at past each clause it converts and sets it to null at the end of
        // the text. The loop therefore converts every clause and joins the results with spaces.
        const void *at = utf8.constData();
        while (at) {
            const char *part = espeak.TextToPhonemes(&at, espeakCHARS_UTF8, 0x02); // IPA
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
        // An empty voice name, as from "espeak-ng/" or "espeak-ng/@150", is refused without asking
        // the library.
        if (m_voice.isEmpty())
            return false;
        if (espeakVoice != m_voice) {
            // espeakVoice changes only when the library reports success.
            if (espeak.SetVoiceByName(m_voice.constData()) != EE_OK)
                return false;
            espeakVoice = m_voice;
        }
        // The speed is library-wide and another voice may have changed it, so it is set on every
        // select. A rate outside espeakRATE_MINIMUM..espeakRATE_MAXIMUM makes select fail, so
        // openSynthesizer refuses that voice.
        return m_rate >= espeakRATE_MINIMUM && m_rate <= espeakRATE_MAXIMUM &&
               espeak.SetParameter(espeakRATE, m_rate, 0) == EE_OK;
    }

private:
    // This is the name given to SetVoiceByName: any "+variant" is kept and the "@speed" is
    // removed.
    QByteArray m_voice;
    int m_rate = espeakRATE_NORMAL;
};

// ---- Flite: each voice's library is loaded when the voice is first opened
// (a voice library weighs over a megabyte in memory once loaded), then its
// voice is used from one thread at a time ----

struct FliteVoice
{
    // name is the text after "flite/", library is the shared object that holds the voice, and
    // registration is the symbol that builds the cst_voice. voice stays null until loadFliteVoice
    // succeeds and is then kept.
    const char *name;
    const char *library;
    const char *registration;
    cst_voice *voice = nullptr;
};

// availableVoiceNames lists all four voices whether or not they are installed. A missing voice is
// reported only when it is opened.
FliteVoice fliteVoices[] = {
    {"slt", "libflite_cmu_us_slt.so.1", "register_cmu_us_slt"},
    {"rms", "libflite_cmu_us_rms.so.1", "register_cmu_us_rms"},
    {"kal16", "libflite_cmu_us_kal16.so.1", "register_cmu_us_kal16"},
    {"awb", "libflite_cmu_us_awb.so.1", "register_cmu_us_awb"},
};

// The engine's functions, from the first voice library loaded (each
// library brings the engine with it).
struct FliteEngine
{
    // These are filled once, from the first library that loadFliteVoice opens. started records
    // that flite_init has run.
    int (*init)() = nullptr;
    cst_wave *(*textToWave)(const char *, cst_voice *) = nullptr;
    void (*deleteWave)(cst_wave *) = nullptr;
    bool started = false;
};

// Every FliteSynthesizer shares this, and fliteLock guards it.
FliteEngine fliteEngine;

QMutex &fliteLock()
{
    static QMutex m;
    return m;
}

// Loads and registers the voice; nullptr with *error set when it cannot.
cst_voice *loadFliteVoice(FliteVoice &v, QString *error)
{
    // A voice that is already registered is returned without opening its library again. Callers
    // hold fliteLock.
    if (v.voice)
        return v.voice;
    void *library = dlopen(v.library, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        *error =
            QStringLiteral("flite's voice %1 is not installed (%2)").arg(v.name, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    // If any engine function is missing, started stays false, and the next voice that is opened
    // tries again.
    if (!fliteEngine.started) {
        fliteEngine.init = reinterpret_cast<int (*)()>(dlsym(library, "flite_init"));
        fliteEngine.textToWave =
            reinterpret_cast<cst_wave *(*)(const char *, cst_voice *)>(dlsym(library, "flite_text_to_wave"));
        fliteEngine.deleteWave = reinterpret_cast<void (*)(cst_wave *)>(dlsym(library, "delete_wave"));
        if (!fliteEngine.init || !fliteEngine.textToWave || !fliteEngine.deleteWave) {
            *error = QStringLiteral("the flite library lacks its functions");
            return nullptr;
        }
        fliteEngine.init();
        fliteEngine.started = true;
    }
    auto reg = reinterpret_cast<cst_voice *(*)(const char *)>(dlsym(library, v.registration));
    // The registration function gets a null argument. A missing symbol or a null result leaves
    // v.voice null, so a later open tries again.
    v.voice = reg ? reg(nullptr) : nullptr;
    if (!v.voice)
        *error = QStringLiteral("flite could not load the voice %1").arg(v.name);
    return v.voice; // the library stays loaded with its voice
}

// The cst_voice it holds belongs to the fliteVoices table and may be shared with other
// synthesisers of the same voice.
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
        cst_wave *w = fliteEngine.textToWave(utf8.constData(), m_voice);
        if (!w)
            return pcm;
        // Only one-channel output that has samples is kept; anything else returns an empty pcm.
        // The samples are copied before deleteWave frees the wave, at 2 bytes each, so 1000
        // samples make 2000 bytes.
        if (w->num_channels == 1 && w->num_samples > 0) {
            pcm.sampleRate = w->sample_rate;
            pcm.samples = QByteArray(reinterpret_cast<const char *>(w->samples), qsizetype(w->num_samples) * 2);
        }
        fliteEngine.deleteWave(w);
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
        // If the library does not start, no eSpeak NG voices are listed and only the Flite ones
        // remain.
        if (startEspeak()) {
            // Voices are named by their file: gmw/en-GB-x-rp is en-gb-x-rp.
            for (const espeak_VOICE **v = espeak.ListVoices(nullptr); v && *v; ++v) {
                // ListVoices(nullptr) returns a null-terminated array of all voices. The filter
                // keeps only "en" and names that begin with "en-", so "en-us" is listed and "eo"
                // is not.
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
    // fail writes the reason into *error only when error is given, and returns a null pointer.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<Synthesizer>();
    };
    if (voiceName.startsWith(EspeakPrefix)) {
        // The text after the prefix, including any "@speed", goes to the constructor. The
        // following select checks that the voice and speed are accepted, and leaves them set in
        // the library.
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
        for (FliteVoice &v : fliteVoices) {
            // Only an exact, case-sensitive name matches, so "flite/SLT" fails with "flite has no
            // voice SLT".
            if (voiceName.mid(FlitePrefix.size()) == QLatin1String(v.name)) {
                QString why;
                if (cst_voice *voice = loadFliteVoice(v, &why))
                    return std::make_unique<FliteSynthesizer>(voice);
                return fail(why);
            }
        }
        return fail(QStringLiteral("flite has no voice %1").arg(voiceName.mid(FlitePrefix.size())));
    }
    return fail(QStringLiteral("unknown voice %1").arg(voiceName));
}
