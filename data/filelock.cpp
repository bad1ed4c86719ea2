#include "filelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

namespace {

std::atomic<qint64> waitMs{FileLock::DefaultWaitTime.count()};

// Who holds the lock file now: its contents (process, computer, program) and
// which file it is. A holder that gives the lock back and takes it again is
// another holder: a busy lock is not a hung one.
QByteArray holder(const QString &lockPath)
{
    QByteArray who;
    QFile f(lockPath);
    if (f.open(QIODevice::ReadOnly))
        who = f.read(4096);
    struct stat st;
    if (::stat(QFile::encodeName(lockPath).constData(), &st) == 0)
        who += QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
    return who;
}

} // namespace

FileLock::FileLock(const QString &path) : m_path(path), m_lock(lockFileName(path))
{
    m_lock.setStaleLockTime(std::chrono::milliseconds(StaleLockTime));
}

FileLock::~FileLock() = default; // QLockFile removes its file

QString FileLock::lockFileName(const QString &path)
{
    return path + QStringLiteral(".lock");
}

std::chrono::milliseconds FileLock::waitTime()
{
    return std::chrono::milliseconds(waitMs.load());
}

std::chrono::milliseconds FileLock::setWaitTime(std::chrono::milliseconds wait)
{
    return std::chrono::milliseconds(waitMs.exchange(wait.count()));
}

bool FileLock::lock(FileError *error)
{
    // QLockFile's own wait sleeps ever longer between tries; a program that
    // changes the file again and again would keep the others out. Short
    // tries, and the clock starts again whenever the holder changes.
    const std::chrono::milliseconds wait = waitTime();
    const QString lockPath = m_lock.fileName();
    QByteArray lastHolder;
    QDeadlineTimer deadline(wait);
    for (;;) {
        if (m_lock.tryLock(0))
            return true;
        if (m_lock.error() != QLockFile::LockFailedError)
            return true; // no lock file can be made here, and so no file written
        const QByteArray now = holder(lockPath);
        if (now != lastHolder) {
            lastHolder = now;
            deadline.setRemainingTime(wait);
        }
        if (deadline.hasExpired())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + QRandomGenerator::global()->bounded(10)));
    }
    if (error) {
        *error = FileError::fromErrno(FileError::Action::Write, m_path, EBUSY);
        error->cause = FileError::Cause::InUse;
    }
    return false;
}
