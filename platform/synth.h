#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Speech synthesis into memory: one voice turns an English text into 16-bit
// signed mono PCM samples (native byte order) at the voice's sample rate.
//
// The speech libraries keep global state: use synthesisers from one thread
// at a time.

struct SpeechPcm
{
    int sampleRate = 0;
    QByteArray samples; // qint16 each
    qint64 durationMs() const { return sampleRate ? samples.size() / 2 * 1000LL / sampleRate : 0; }
};

class Synthesizer
{
public:
    virtual ~Synthesizer() = default;
    // The samples of text spoken; empty samples when nothing could be said.
    virtual SpeechPcm synthesize(const QString &text) = 0;
    // How the voice pronounces text, in IPA; empty where the engine does
    // not tell.
    virtual QString transcription(const QString &) { return {}; }
};

// Voices that can be opened, by name: "espeak-ng/<voice>" (an eSpeak NG
// voice such as en-gb-x-rp) and "flite/<voice>" (slt, rms, kal16, awb).
QStringList availableVoiceNames();

// Opens the voice of that name; nullptr with *error set when it cannot be had.
std::unique_ptr<Synthesizer> openSynthesizer(const QString &voiceName, QString *error = nullptr);
