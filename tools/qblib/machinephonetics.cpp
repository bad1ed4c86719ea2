#include "machinephonetics.h"

#include <QStringList>

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

// eSpeak NG is loaded when a transcription is first asked for, not linked:
// the program links this library for its word-list import, and must not load
// a speech engine (and the sound server's client it brings) at start.
namespace {

struct Espeak
{
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetVoiceByProperties) SetVoiceByProperties = nullptr;
    decltype(&espeak_TextToPhonemes) TextToPhonemes = nullptr;
    decltype(&espeak_Terminate) Terminate = nullptr;

    bool load()
    {
        void *library = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        auto find = [library](auto *function, const char *name) {
            *function = reinterpret_cast<std::remove_pointer_t<decltype(function)>>(dlsym(library, name));
            return *function != nullptr;
        };
        // The library stays loaded: eSpeak NG keeps its state in it.
        return find(&Initialize, "espeak_Initialize") && find(&SetVoiceByProperties, "espeak_SetVoiceByProperties") &&
               find(&TextToPhonemes, "espeak_TextToPhonemes") && find(&Terminate, "espeak_Terminate");
    }
};

Espeak &espeak()
{
    static Espeak e;
    static const bool loaded = e.load();
    if (!loaded)
        e = Espeak{};
    return e;
}

} // namespace

MachinePhonetics::MachinePhonetics()
{
    Espeak &e = espeak();
    if (!e.Initialize)
        return;
    // No sound is made: only the transcription is asked for.
    if (e.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) <= 0)
        return;
    started_ = true;
    espeak_VOICE voice{};
    voice.languages = "en-gb";
    ready_ = e.SetVoiceByProperties(&voice) == EE_OK;
}

MachinePhonetics::~MachinePhonetics()
{
    if (started_)
        espeak().Terminate();
}

QString MachinePhonetics::ipa(const QString &text) const
{
    if (!ready_)
        return {};
    const QByteArray utf8 = text.toUtf8();
    const void *at = utf8.constData();
    QStringList clauses;
    while (at) {
        const char *phonemes = espeak().TextToPhonemes(&at, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (!phonemes)
            break;
        if (*phonemes)
            clauses << QString::fromUtf8(phonemes).simplified();
    }
    return clauses.join(QLatin1Char(' '));
}
