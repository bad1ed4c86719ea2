#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

void setError(FileError *out, const FileError &e)
{
    if (out)
        *out = e;
}

// Makes the folder's entry for a renamed or created file durable. A folder
// that cannot be opened or synced still holds the file; there is nothing left
// to undo, so this is done as well as the system allows.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString FileError::fileName() const
{
    return QFileInfo(path).fileName();
}

QString FileError::actionText() const
{
    switch (action) {
    case Action::Read:
        return QStringLiteral("无法读取");
    case Action::Create:
        return QStringLiteral("无法创建");
    case Action::Write:
        break;
    }
    return QStringLiteral("无法保存");
}

QString FileError::causeText() const
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::DiskFull:
        return QStringLiteral("磁盘空间不足");
    case Cause::FileReadOnly:
        return QStringLiteral("文件是只读的");
    case Cause::FolderNotWritable:
        return QStringLiteral("没有写入所在文件夹的权限");
    case Cause::ReadOnlyFileSystem:
        return QStringLiteral("文件所在的磁盘是只读的");
    case Cause::NoReadPermission:
        return QStringLiteral("没有读取该文件的权限");
    case Cause::NotFound:
        return action == Action::Read ? QStringLiteral("文件不存在") : QStringLiteral("文件所在的文件夹不存在");
    case Cause::IsFolder:
        return QStringLiteral("同名的是一个文件夹，不是文件");
    case Cause::DeviceError:
        return QStringLiteral("磁盘读写出错");
    case Cause::InUse:
        return QStringLiteral("文件正被另一个程序使用");
    case Cause::Other:
        break;
    }
    return QStringLiteral("系统报告的错误是“%1”").arg(systemText);
}

QString FileError::message(const QString &kind) const
{
    if (cause == Cause::InUse)
        return QStringLiteral("%1 %2 正被另一个程序使用，请稍后再试。").arg(kind, fileName());
    return QStringLiteral("%1%2 %3：%4。").arg(actionText(), kind, fileName(), causeText());
}

FileError FileError::fromErrno(Action action, const QString &path, int err)
{
    FileError e;
    e.action = action;
    e.path = path;
    e.systemText = err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("unknown error");
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        e.cause = Cause::DiskFull;
        break;
    case EROFS:
        e.cause = Cause::ReadOnlyFileSystem;
        break;
    case EACCES:
    case EPERM:
        e.cause = action == Action::Read ? Cause::NoReadPermission : Cause::FolderNotWritable;
        break;
    case ENOENT:
    case ENOTDIR:
        e.cause = Cause::NotFound;
        break;
    case EISDIR:
        e.cause = Cause::IsFolder;
        break;
    case EIO:
        e.cause = Cause::DeviceError;
        break;
    default:
        e.cause = Cause::Other;
        break;
    }
    return e;
}

bool openForReading(QFile &file, const QString &path, FileError *error)
{
    file.setFileName(path);
    errno = 0;
    // Unbuffered: the readers read a few records here and there, and a
    // buffered read would fetch 16 KiB for each.
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return true;
    int err = errno;
    if (QFileInfo(path).isDir())
        err = EISDIR;
    setError(error, FileError::fromErrno(FileError::Action::Read, path, err ? err : EIO));
    return false;
}

QByteArray readAt(QFile &file, qint64 pos, qint64 len, bool *ok)
{
    if (ok)
        *ok = true;
    const qint64 offset = pos - 1;
    if (offset < 0 || len <= 0 || offset >= file.size())
        return {};
    if (!file.seek(offset)) {
        if (ok)
            *ok = false;
        return {};
    }
    const qint64 n = qMin(len, file.size() - offset);
    QByteArray bytes = file.read(n);
    if (bytes.size() != n && ok)
        *ok = false;
    return bytes;
}

bool readWholeFile(const QString &path, QByteArray *bytes, FileError *error)
{
    bytes->clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile f;
    if (!openForReading(f, path, error))
        return false;
    errno = 0;
    *bytes = f.readAll();
    if (f.error() != QFile::NoError) {
        setError(error, FileError::fromErrno(FileError::Action::Read, path, errno ? errno : EIO));
        bytes->clear();
        return false;
    }
    return true;
}

bool createEmptyFile(const QString &path, FileError *error)
{
    if (QFileInfo::exists(path))
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        setError(error, FileError::fromErrno(FileError::Action::Create, path, errno));
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncErr = errno;
    ::close(fd);
    if (!synced) {
        ::unlink(QFile::encodeName(path).constData());
        setError(error, FileError::fromErrno(FileError::Action::Create, path, syncErr));
        return false;
    }
    syncFolder(path);
    return true;
}

DurableFile::DurableFile(const QString &path) : m_path(path), m_file(path)
{
    // Never fall back to writing the old file in place: that is what loses it.
    m_file.setDirectWriteFallback(false);
}

DurableFile::~DurableFile() = default; // QSaveFile removes an uncommitted temporary file

bool DurableFile::fail(int err)
{
    if (!m_error.isError())
        m_error = FileError::fromErrno(m_action, m_path, err);
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool DurableFile::open()
{
    const QFileInfo info(m_path);
    m_action = info.exists() ? FileError::Action::Write : FileError::Action::Create;
    if (info.isDir())
        return fail(EISDIR);
    if (info.exists()) {
        // A read-only file is not replaced behind its owner's back. Checked
        // with the effective rights, as the writes below are.
        if (::faccessat(AT_FDCWD, QFile::encodeName(m_path).constData(), W_OK, AT_EACCESS) != 0) {
            const int err = errno;
            fail(err);
            if (err == EACCES || err == EPERM)
                m_error.cause = FileError::Cause::FileReadOnly;
            return false;
        }
    }
    errno = 0;
    // Unbuffered: every write reaches the file at once, so a failure shows
    // where it happens and not later inside commit().
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errno ? errno : EIO);
    return true;
}

bool DurableFile::write(const char *data, qint64 size)
{
    if (m_error.isError() || !m_file.isOpen())
        return false;
    errno = 0;
    if (m_file.write(data, size) != size)
        return fail(errno ? errno : EIO);
    return true;
}

bool DurableFile::commit()
{
    if (m_error.isError() || !m_file.isOpen())
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(errno ? errno : EIO);
    // The data must be on the disk before the new file takes the old one's
    // name; QSaveFile syncs too, but ignores a failure.
    if (::fsync(m_file.handle()) != 0)
        return fail(errno);
    errno = 0;
    if (!m_file.commit()) {
        m_error = FileError::fromErrno(m_action, m_path, errno ? errno : EIO);
        return false;
    }
    syncFolder(m_path);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, FileError *error)
{
    DurableFile out(path);
    if (out.open() && out.write(bytes) && out.commit())
        return true;
    setError(error, out.error());
    return false;
}

namespace {

const QRegularExpression &durableTemporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+\\.lib)\\.[A-Za-z0-9]{6}$"));
    return pattern;
}

// Whether the lock file at path is held by a program that still runs (or by
// one on another computer sharing the folder, which cannot be told). Only
// looked at: a lock file is never taken or removed here.
bool heldByAnotherProgram(const QString &lockPath)
{
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &application))
        return false;
    if (host != QSysInfo::machineHostName())
        return true;
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool isDurableTemporaryName(const QString &name)
{
    return durableTemporaryPattern().match(name).hasMatch();
}

QStringList durableTemporaryFiles(const QString &folder)
{
    QStringList found;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*.lib.??????")}, QDir::Files | QDir::Hidden, QDir::Name))
        if (isDurableTemporaryName(name))
            found.append(name);
    return found;
}

QStringList removeStaleTemporaryFiles(const QString &folder, const QDateTime &before)
{
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : durableTemporaryFiles(folder)) {
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink() || info.lastModified() >= before)
            continue;
        // A program writing the data file holds its lock; the file is then
        // left to it.
        const QString target = durableTemporaryPattern().match(name).captured(1);
        if (heldByAnotherProgram(dir.filePath(target + QStringLiteral(".lock"))))
            continue;
        if (QFile::remove(info.filePath()))
            removed.append(name);
    }
    if (!removed.isEmpty())
        syncFolder(dir.filePath(removed.first()));
    return removed;
}
