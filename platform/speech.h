#pragma once

#include "services.h"
#include "synth.h"

#include <QString>
#include <QStringList>

#include <memory>

// Speaks one English text through the program's speaker. Failures are
// ignored: with no speaker, or a speaker that fails, nothing happens.
void speak(const QString &text);
// Gets text ready for a speak(text) that follows soon; nothing is heard.
void prepareSpeech(const QString &text);

// pcm from a few milliseconds (keepMs) before its first audible sample: a
// voice that opens every word with silence (flite's, about 170 ms) would
// otherwise be heard that much late. pcm with no audible sample, or with
// less silence than keepMs, is returned as it is.
SpeechPcm withoutLeadingSilence(const SpeechPcm &pcm, int keepMs = 10);

// The voices a learner can choose between: British English, as the books'
// transcriptions are, or American English.
enum class VoiceChoice { British, American };

// The synthesiser voice (a name of synth.h) behind a choice.
QString voiceName(VoiceChoice choice);

// The choice asked for by the option "--voice british|american" (or
// "--voice=...", also "gb"/"uk"/"us") among the program's arguments, else by
// the environment variable's value (QUILLBAY_VOICE), else British. An
// unknown value is logged and leaves British.
VoiceChoice chooseVoice(const QStringList &arguments, const QString &environment);

// The real speaker. Speaks with one synthesiser voice, synthesised on a
// worker thread into memory and played through Qt Multimedia's default audio
// output, as the sound effects are. Nothing is set up before the first text:
// the voice, the thread and the audio output come with the first word.
// A new text cuts off the one still being spoken or synthesised. A text
// prepared ahead is synthesised at once and kept until it is spoken or
// another text is prepared. Failures are silent to the user; each kind is
// logged once.
class SynthSpeaker : public Speaker
{
public:
    explicit SynthSpeaker(const QString &voiceName);
    ~SynthSpeaker() override;
    void speak(const QString &text) override;
    void prepare(const QString &text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
