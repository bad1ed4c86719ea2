#pragma once

#include <QString>

// British English transcriptions made by eSpeak NG, for words that no list
// transcribes: the same transcription `espeak-ng -v en-gb -q --ipa` prints.
class MachinePhonetics
{
public:
    MachinePhonetics();
    ~MachinePhonetics();
    MachinePhonetics(const MachinePhonetics &) = delete;
    MachinePhonetics &operator=(const MachinePhonetics &) = delete;

    // False when eSpeak NG or its British English voice cannot be used.
    bool ready() const { return ready_; }
    // The IPA transcription of a word or phrase (words separated by blanks);
    // empty when there is none.
    QString ipa(const QString &text) const;

private:
    bool started_ = false;
    bool ready_ = false;
};
