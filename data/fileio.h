#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <QStringList>

class QFile;

// Why a file could not be read, created or written, as the operating system
// reported it, in words a user understands.
struct FileError
{
    enum class Action { Read, Create, Write };
    enum class Cause {
        None,
        DiskFull,           // no space left, over a quota or over the allowed file size
        FileReadOnly,       // the file itself may not be written
        FolderNotWritable,  // no new file may be made in its folder
        ReadOnlyFileSystem, // the whole disk is mounted read-only
        NoReadPermission,
        NotFound,    // the file (reading) or its folder (writing) is missing
        IsFolder,    // a folder stands where the file should be
        DeviceError, // the disk reported an input/output error
        InUse,       // another program holds the file's lock (see FileLock)
        Other,
    };

    Action action = Action::Read;
    Cause cause = Cause::None;
    QString path;
    QString systemText; // the operating system's own words

    bool isError() const { return cause != Cause::None; }
    // The file's name without its folder.
    QString fileName() const;
    // "无法读取" / "无法创建" / "无法保存".
    QString actionText() const;
    // The cause in Chinese, without the file's name ("磁盘空间不足").
    QString causeText() const;
    // "无法保存学员文件 u00.lib：磁盘空间不足。", kind naming what the file holds;
    // "学员文件 u00.lib 正被另一个程序使用，请稍后再试。" for a file in use.
    QString message(const QString &kind) const;

    // The error that errno value err stands for.
    static FileError fromErrno(Action action, const QString &path, int err);
};

// Opens a file for reading; a failure is described in *error.
bool openForReading(QFile &file, const QString &path, FileError *error = nullptr);

// Reads up to len bytes at the 1-based byte position pos. Past the end of the
// file the result is short (or empty); *ok turns false only on a read error.
QByteArray readAt(QFile &file, qint64 pos, qint64 len, bool *ok = nullptr);

// Reads a whole file. A missing file reads as empty; false when it exists
// but cannot be read.
bool readWholeFile(const QString &path, QByteArray *bytes, FileError *error = nullptr);

// Creates an empty file when none exists (an existing file is left as it is).
// False when it cannot be created.
bool createEmptyFile(const QString &path, FileError *error = nullptr);

// Writes a file anew: the bytes go to a temporary file beside it, which takes
// the file's place only once every byte has reached the disk. The folder is
// synced after the rename. When anything fails the old file stays exactly as
// it was, the temporary file is removed, and error() says why.
//
//     DurableFile out(path);
//     if (!out.open() || !out.write(header) || !out.write(body) || !out.commit())
//         report(out.error());
class DurableFile
{
public:
    explicit DurableFile(const QString &path);
    ~DurableFile(); // discards the new file unless committed
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool commit();

    const FileError &error() const { return m_error; }

private:
    bool fail(int err);

    QString m_path;
    QSaveFile m_file;
    FileError::Action m_action = FileError::Action::Write;
    FileError m_error;
};

// Replaces the file at path with bytes through a DurableFile.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, FileError *error = nullptr);

// The temporary file of a DurableFile is named after the data file it is to
// replace, a dot and six letters ("u00.lib.AbCdEf"). A program ended between
// the last two steps of a write (kill -9, a power cut) leaves it behind.
bool isDurableTemporaryName(const QString &name);
// The names of such files in folder, beside data files (*.lib), sorted.
QStringList durableTemporaryFiles(const QString &folder);
// Removes those last changed before `before` (the program's start), unless
// the data file they belong to is locked by another program that is writing
// it ("<name>.lock" held). Returns the names removed.
QStringList removeStaleTemporaryFiles(const QString &folder, const QDateTime &before);
