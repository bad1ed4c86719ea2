#pragma once

#include <QDateTime>
#include <QString>

// The program's contact with the outside world: message boxes, sound, speech
// and the clock. The program wires the real adapters at start; tests install
// fakes that answer and record.

struct MessageBoxRequest
{
    enum class Icon { Information, Question, Warning, Critical };
    QString title;
    QString text;
    Icon icon = Icon::Information;
    bool yesNo = false; // a question with Yes and No, else a single OK button
};

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Shows the box modally; returns true for Yes (always true for OK).
    virtual bool show(const MessageBoxRequest &request) = 0;
};

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Plays a WAV file. flags 0: returns when the sound has ended; flags 1:
    // returns at once, and a later sound cuts this one off. A file that does
    // not exist or cannot be played is silent.
    virtual void play(const QString &path, int flags) = 0;
};

class Speaker
{
public:
    virtual ~Speaker() = default;
    // Speaks one English text, cutting off whatever is still being spoken.
    // Failures are ignored.
    virtual void speak(const QString &text) = 0;
    // Gets text ready to be spoken soon (a listening mode's first word, while
    // its opening sound plays), so that speak(text) starts at once. Nothing
    // is heard. Speakers that need no time to get ready ignore it.
    virtual void prepare(const QString &text) { Q_UNUSED(text); }
};

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds since midnight of the current time of day.
    virtual int msecsSinceMidnight() = 0;
    int secondsField() { return (msecsSinceMidnight() / 1000) % 60; }
    // Lets about ms milliseconds pass without handling user input.
    virtual void pause(int ms) = 0;
    // The date and time now, in UTC (the time of an answer).
    virtual QDateTime currentUtc() { return QDateTime::currentDateTimeUtc(); }
};

struct Services
{
    MessagePresenter *messages = nullptr;
    SoundPlayer *sound = nullptr;
    Speaker *speech = nullptr;
    Clock *clock = nullptr;
};

// The services in use. Unset members fall back to silent defaults: no box is
// shown (OK / No), no sound is made, the system clock is used.
Services &services();
