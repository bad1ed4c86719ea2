#pragma once

#include "fileio.h"

#include <QLockFile>
#include <QString>

#include <chrono>

// Several programs may share one program folder: a computer lab with the
// folder on a shared drive, or the program started twice. Every change of a
// shared file (u00.lib, e99.lib, e00.lib, dict.lib) reads the file afresh and
// writes it while holding that file's lock, so that no program writes back
// what it read before another program's change and loses that change.
//
// The lock is a lock file beside the file ("u00.lib.lock"), made with an
// exclusive create, which every file system and network share supports. It
// holds who took it (process, computer, program). A lock left behind by a
// program that ended without giving it back is taken over: at once when that
// program ran on this computer and is gone, otherwise once the lock is older
// than StaleLockTime (no change holds a lock nearly that long).
//
// Hold a lock only around the read, change and write, never while a window
// waits for the user.
class FileLock
{
public:
    // The lock of the file at path (the data file, not the lock file).
    explicit FileLock(const QString &path);
    ~FileLock(); // gives the lock back
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, waiting while another program holds it. False, with
    // *error naming the data file (Cause::InUse), when one program has held
    // it all through waitTime(): nothing may then be changed. Where no lock
    // file can be made at all (a read-only folder, a full disk) nothing can
    // be written either: it goes on without a lock, and the write reports why.
    bool lock(FileError *error = nullptr);

    bool isLocked() const { return m_lock.isLocked(); }
    // The lock file of the file at path.
    static QString lockFileName(const QString &path);

    static constexpr std::chrono::seconds StaleLockTime{30};
    static constexpr std::chrono::milliseconds DefaultWaitTime{5000};
    // How long one holder may keep a waiting program out before it gives up.
    static std::chrono::milliseconds waitTime();
    // For tests and tools: another wait; returns the one it replaces.
    static std::chrono::milliseconds setWaitTime(std::chrono::milliseconds wait);

private:
    QString m_path;
    QLockFile m_lock;
};
