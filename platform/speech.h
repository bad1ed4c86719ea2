#pragma once

#include "services.h"

#include <QString>

class QTextToSpeech;

// Speaks one English text through the program's speaker. Failures are
// ignored: with no speaker, or a speaker that fails, nothing happens.
void speak(const QString &text);

// The real speaker on Qt TextToSpeech: the flite engine where it is
// installed (Linux), else the platform's own engine, with an English voice.
// One instance serves the whole program; a new text cuts off the one still
// being spoken.
class QtSpeaker : public Speaker
{
public:
    QtSpeaker();
    ~QtSpeaker() override;
    void speak(const QString &text) override;

private:
    QTextToSpeech *m_tts = nullptr;
};
