#pragma once

#include <QFile>
#include <QString>

#include <signal.h>
#include <sys/resource.h>

// Real failures of the operating system, for tests of what a failed read or
// write leaves behind. They work for root and for ordinary users alike.

// While it lives, a write that would take any regular file of this process
// past `bytes` bytes fails with EFBIG where the bytes reach the file, as on a
// full disk; SIGXFSZ is ignored meanwhile. Files already bigger stay readable.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_saved;
    struct sigaction m_savedAction;
};

// While it lives, the calling thread is held to file permissions as an
// ordinary user is: the power of root to pass them by (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) is set aside, and given back at the end.
class PermissionsEnforced
{
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced &) = delete;
    PermissionsEnforced &operator=(const PermissionsEnforced &) = delete;

private:
    quint32 m_savedEffective[2] = {0, 0};
    bool m_changed = false;
};

// Takes every permission but reading (and, for a folder, entering) from a
// file or folder while it lives; with unreadable set, reading goes too.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path, bool unreadable = false);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

private:
    QString m_path;
    QFile::Permissions m_saved;
};

// True when a new file can be made in folder right now (tests check that a
// read-only folder really refuses before they rely on it).
bool canCreateFileIn(const QString &folder);
