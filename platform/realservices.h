#pragma once

#include "services.h"

#include <memory>

class QWidget;

// Message boxes shown with QMessageBox over the active window.
class QtMessagePresenter : public MessagePresenter
{
public:
    bool show(const MessageBoxRequest &request) override;
};

// The system clock; pauses run a local event loop that leaves out user input.
class SystemClock : public Clock
{
public:
    int msecsSinceMidnight() override;
    void pause(int ms) override;
};

// WAV playback through Qt Multimedia.
class QtSoundPlayer : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const QString &path, int flags) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
