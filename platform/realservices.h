#pragma once

#include "services.h"

#include <functional>
#include <memory>

class QWidget;

// Message boxes shown with QMessageBox, owned by the window in front, so that
// they take its skin and sit over it: owner names that window (the program
// gives the UI kit's choice); without it a box has no owner.
class QtMessagePresenter : public MessagePresenter
{
public:
    using OwnerWindow = std::function<QWidget *()>;
    explicit QtMessagePresenter(OwnerWindow owner = {}) : m_owner(std::move(owner)) {}
    bool show(const MessageBoxRequest &request) override;

private:
    OwnerWindow m_owner;
};

// The system clock; pauses run a local event loop that leaves out user input.
class SystemClock : public Clock
{
public:
    int msecsSinceMidnight() override;
    void pause(int ms) override;
};

// Length of a WAV file's sound in milliseconds, read from its header; -1 when
// the file is not WAV data that can be measured.
int wavDurationMs(const QString &path);

// WAV playback through the sound server's default output (PcmOutput). A
// synchronous sound holds the caller until the output has played it to its
// end, or for the sound's length where no output plays it. Failures are
// silent to the user and logged once.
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
