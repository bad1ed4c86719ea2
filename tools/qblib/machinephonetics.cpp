#include "machinephonetics.h"

#include <QStringList>

#include <espeak-ng/speak_lib.h>

MachinePhonetics::MachinePhonetics()
{
    // No sound is made: only the transcription is asked for.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) <= 0)
        return;
    espeak_VOICE voice{};
    voice.languages = "en-gb";
    ready_ = espeak_SetVoiceByProperties(&voice) == EE_OK;
}

MachinePhonetics::~MachinePhonetics()
{
    espeak_Terminate();
}

QString MachinePhonetics::ipa(const QString &text) const
{
    if (!ready_)
        return {};
    const QByteArray utf8 = text.toUtf8();
    const void *at = utf8.constData();
    QStringList clauses;
    while (at) {
        const char *phonemes = espeak_TextToPhonemes(&at, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (!phonemes)
            break;
        if (*phonemes)
            clauses << QString::fromUtf8(phonemes).simplified();
    }
    return clauses.join(QLatin1Char(' '));
}
