// The durable writer and readers under real failures of the operating
// system: a full disk (the file size limit), read-only and unreadable files
// and folders, for root as for any user.
#include "data/fileio.h"
#include "tests/testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>

namespace {

// Returns n bytes that cycle through a to z, so pattern(28) is "abcdefghijklmnopqrstuvwxyzab"; a
// slice written at the wrong offset or dropped shows up as a different byte array.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// Writes straight through QFile rather than the durable writer, so setting up a case never depends
// on the code under test. A failed check here returns only from this helper, but the failure is
// still recorded against the test.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets a file's last change to when.
void touch(const QString &path, const QDateTime &when)
{
    // ReadWrite keeps the contents, where a plain WriteOnly open would truncate them; setFileTime
    // needs the file open.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class tst_fileio : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskLeavesTheOldFile_data()
    {
        // A limit is the largest file size allowed in bytes; slices is how many write calls the
        // new content is split into.
        QTest::addColumn<int>("oldSize"); // -1: no file yet
        QTest::addColumn<int>("newSize");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("slices");
        QTest::addRow("nothing fits") << 154 << 198 << qint64(0) << 1;
        QTest::addRow("cut part way") << 154 << 198 << qint64(100) << 1;
        // The limit is one byte short of the 198 written, so only the last byte fails and a short
        // file must not be committed.
        QTest::addRow("last byte missing") << 154 << 198 << qint64(197) << 1;
        QTest::addRow("large file cut part way") << 70000 << 200000 << qint64(150000) << 1;
        // 12000 bytes go out in twelve 1000-byte writes; the 5000-byte limit is hit during the
        // sixth, so the failure must be caught from a later write call or from commit.
        QTest::addRow("written in slices, cut part way") << 6000 << 12000 << qint64(5000) << 12;
        QTest::addRow("new file, nothing fits") << -1 << 66 << qint64(0) << 1;
        QTest::addRow("new file, cut part way") << -1 << 66 << qint64(40) << 1;
    }
    void fullDiskLeavesTheOldFile()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(qint64, limit);
        QFETCH(int, slices);
        TestEnvironment env;
        const QString path = env.path("u00.lib");
        // qMax turns the -1 of a missing file into an empty array, which is also what fileBytes is
        // expected to give for a path with no file.
        const QByteArray old = QByteArray(qMax(oldSize, 0), 'o');
        if (oldSize >= 0)
            writePlain(path, old);
        const QByteArray bytes = pattern(newSize);

        FileError error;
        bool written = false;
        {
            FileSizeLimit full(limit);
            DurableFile out(path);
            written = out.open();
            // Integer step; the last slice takes the rest through mid(..., -1), so 12000 / 12
            // gives twelve slices of 1000 and 198 / 1 gives one slice of 198.
            const int step = newSize / slices;
            // Stops at the first failed call, and the && on the commit line skips commit after any
            // failure, so error holds whichever of open, write or commit failed first.
            for (int i = 0; written && i < slices; ++i)
                written = out.write(bytes.mid(i * step, i + 1 < slices ? step : -1));
            written = written && out.commit();
            error = out.error();
        }
        QVERIFY(!written);
        QCOMPARE(error.cause, FileError::Cause::DiskFull);
        // Replacing an existing file is reported as Write; making a file that was not there is
        // reported as Create.
        QCOMPARE(error.action, oldSize >= 0 ? FileError::Action::Write : FileError::Action::Create);
        QCOMPARE(error.path, path);
        QCOMPARE(QFileInfo::exists(path), oldSize >= 0);
        QCOMPARE(fileBytes(path), old);
        // Only the original name, or nothing at all, may remain: no temporary copy of the cut-off
        // write is left behind.
        QCOMPARE(folderEntries(env.folder()), oldSize >= 0 ? QStringList{"u00.lib"} : QStringList());

        // With room enough the same write goes through.
        FileSizeLimit room(newSize);
        // The limit equals newSize exactly, so a file of exactly the limit must fit: 198 bytes
        // under a 198-byte limit.
        QVERIFY(writeFileAtomically(path, bytes, &error));
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(folderEntries(env.folder()), QStringList{"u00.lib"});
    }

    void deniedWritesLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("readOnlyFile");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("cause");
        const int write = int(FileError::Action::Write);
        const int create = int(FileError::Action::Create);
        const int folder = int(FileError::Cause::FolderNotWritable);
        const int file = int(FileError::Cause::FileReadOnly);
        QTest::addRow("read-only folder, file there") << true << false << true << write << folder;
        QTest::addRow("read-only folder, no file yet") << true << false << false << create << folder;
        QTest::addRow("read-only file") << false << true << true << write << file;
        // With both denied, the file's own read-only cause is the one expected, not the folder's.
        QTest::addRow("read-only file in a read-only folder") << true << true << true << write << file;
    }
    void deniedWritesLeaveEverythingAsItWas()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, readOnlyFile);
        QFETCH(bool, fileExists);
        QFETCH(int, action);
        QFETCH(int, cause);
        TestEnvironment env;
        const QString path = env.path("e99.lib");
        // The old file is written before any denial is set up, so the setup itself is never
        // refused.
        if (fileExists)
            writePlain(path, "old library");
        // Taken before the denials, so the later comparison covers every name the failed writes
        // might have added.
        const QStringList before = folderEntries(env.folder());

        PermissionsEnforced asUser;
        FileError error;
        bool written = false;
        bool created = false;
        {
            // optional, so a ReadOnlyPath exists only for the rows that need one and ends with the
            // scope, before the checks below.
            std::optional<ReadOnlyPath> lockedFile;
            if (readOnlyFile)
                lockedFile.emplace(path);
            std::optional<ReadOnlyPath> lockedFolder;
            if (readOnlyFolder) {
                lockedFolder.emplace(env.folder());
                // Without this guard a folder that still accepted new files would let the row pass
                // while proving nothing.
                QVERIFY2(!canCreateFileIn(env.folder()), "the read-only folder must really refuse new files");
            }
            written = writeFileAtomically(path, "new library", &error);
            FileError createError;
            // Creating a second, new file checks the Create path against the same denied folder.
            created = createEmptyFile(env.path("u00.lib"), &createError);
            QCOMPARE(created, !readOnlyFolder);
            if (readOnlyFolder) {
                QCOMPARE(createError.action, FileError::Action::Create);
                QCOMPARE(createError.cause, FileError::Cause::FolderNotWritable);
            }
        }
        QVERIFY(!written);
        QCOMPARE(int(error.action), action);
        QCOMPARE(int(error.cause), cause);
        QCOMPARE(fileBytes(path), fileExists ? QByteArray("old library") : QByteArray());
        // Expected listing is the earlier one plus u00.lib when the create went through, sorted to
        // match the compared listing.
        QStringList after = before;
        if (created)
            after << "u00.lib";
        after.sort();
        QCOMPARE(folderEntries(env.folder()), after);
    }

    // A program killed between the last two steps of a save leaves a whole
    // copy under the writer's temporary name. At start the ones older than
    // the start go; nothing else: not a lock file, not another program's
    // file, not one whose data file another program holds locked, not one
    // made since the start.
    void staleTemporaryFilesAreRemoved()
    {
        TestEnvironment env;
        const QDateTime start = QDateTime::currentDateTime();
        const QDateTime earlier = start.addSecs(-3600);
        // Named as the writer names it: the name generator QSaveFile uses.
        QTemporaryFile named(env.path(QStringLiteral("u00.lib")));
        QVERIFY(named.open());
        // The file must survive close and destruction, as a copy left by a killed program would.
        named.setAutoRemove(false);
        named.write(pattern(66));
        const QString leftover = QFileInfo(named.fileName()).fileName();
        named.close();
        // The generated name, u00.lib plus a random suffix, must be recognised as one of the
        // writer's temporary names.
        QVERIFY2(isDurableTemporaryName(leftover), qPrintable(leftover));

        // The e01 names have five- and seven-letter suffixes, and notes.txt has another extension;
        // the test expects none of these to count as temporary names.
        const QStringList kept = {
            QStringLiteral("u00.lib"),       QStringLiteral("u00.lib.lock"),    QStringLiteral("dict.lib.AbCdEf"),
            QStringLiteral("dict.lib.lock"), QStringLiteral("e99.lib.QwErTy"),  QStringLiteral("notes.txt.AbCdEf"),
            QStringLiteral("e01.lib.AbCdE"), QStringLiteral("e01.lib.AbCdEfG"),
        };
        // dict.lib.lock is left for QLockFile to create below.
        for (const QString &name : kept)
            if (name != QStringLiteral("dict.lib.lock"))
                writePlain(env.path(name), pattern(10));
        // Everything is dated an hour before the start, so for most names age alone would not keep
        // them.
        for (const QString &name : kept + QStringList{leftover})
            if (name != QStringLiteral("dict.lib.lock"))
                touch(env.path(name), earlier);
        touch(env.path(QStringLiteral("e99.lib.QwErTy")), start.addSecs(60)); // written since the start
        QLockFile held(env.path(QStringLiteral("dict.lib.lock")));            // dict.lib being written
        QVERIFY(held.lock());

        // Only a .lib name with a six-letter suffix is listed, whether or not it is old or locked;
        // u00.lib.lock and the five-, seven-letter and .txt names are not.
        QCOMPARE(durableTemporaryFiles(env.folder()),
                 (QStringList{QStringLiteral("dict.lib.AbCdEf"), QStringLiteral("e99.lib.QwErTy"), leftover}));
        // dict.lib.AbCdEf stays because dict.lib.lock is held, and e99.lib.QwErTy stays because it
        // is newer than the start.
        QCOMPARE(removeStaleTemporaryFiles(env.folder(), start), QStringList{leftover});
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(folderEntries(env.folder()), expected);
        QCOMPARE(fileBytes(env.path(QStringLiteral("u00.lib.lock"))),
                 pattern(10)); // not a lock of a live program, kept

        held.unlock();
        // With the lock released the dict copy goes too; the leftover is already gone, so only one
        // name is returned.
        QCOMPARE(removeStaleTemporaryFiles(env.folder(), start), QStringList{QStringLiteral("dict.lib.AbCdEf")});
    }

    void unreadableFileIsReportedAsNotReadable()
    {
        TestEnvironment env;
        const QString path = env.path("u00.lib");
        writePlain(path, "students");
        PermissionsEnforced asUser;
        ReadOnlyPath locked(path, true);
        // Filled beforehand to show that a failed read clears the output instead of leaving old
        // bytes.
        QByteArray bytes = "left over";
        FileError error;
        QVERIFY(!readWholeFile(path, &bytes, &error));
        QVERIFY(bytes.isEmpty());
        QCOMPARE(error.action, FileError::Action::Read);
        QCOMPARE(error.cause, FileError::Cause::NoReadPermission);
        // The message is the verb for the action, the kind of file passed in, the bare file name
        // and then the cause.
        QCOMPARE(error.message(QStringLiteral("学员文件")),
                 QStringLiteral("无法读取学员文件 u00.lib：没有读取该文件的权限。"));

        // A missing file reads as empty; a folder in its place is an error.
        QVERIFY(readWholeFile(env.path("none.lib"), &bytes, &error));
        QVERIFY(QDir(env.folder()).mkdir("dir.lib"));
        // A folder under the file's name fails with IsFolder, unlike a missing path.
        QVERIFY(!readWholeFile(env.path("dir.lib"), &bytes, &error));
        QCOMPARE(error.cause, FileError::Cause::IsFolder);
    }

    void messagesNameTheFileAndTheCause_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("message");
        const int read = int(FileError::Action::Read);
        const int create = int(FileError::Action::Create);
        const int write = int(FileError::Action::Write);
        QTest::addRow("disk full") << write << ENOSPC << "无法保存学员文件 u00.lib：磁盘空间不足。";
        // EFBIG reads like a full disk, which is how the file size limit in the first test comes
        // out as DiskFull.
        QTest::addRow("file too large") << write << EFBIG << "无法保存学员文件 u00.lib：磁盘空间不足。";
        QTest::addRow("quota") << create << EDQUOT << "无法创建学员文件 u00.lib：磁盘空间不足。";
        QTest::addRow("read-only file system")
            << write << EROFS << "无法保存学员文件 u00.lib：文件所在的磁盘是只读的。";
        QTest::addRow("no permission to create")
            << create << EACCES << "无法创建学员文件 u00.lib：没有写入所在文件夹的权限。";
        QTest::addRow("no permission to read") << read << EACCES << "无法读取学员文件 u00.lib：没有读取该文件的权限。";
        QTest::addRow("missing") << read << ENOENT << "无法读取学员文件 u00.lib：文件不存在。";
        QTest::addRow("folder missing") << create << ENOENT << "无法创建学员文件 u00.lib：文件所在的文件夹不存在。";
        QTest::addRow("device") << read << EIO << "无法读取学员文件 u00.lib：磁盘读写出错。";
        // An errno with no message of its own falls back to quoting the system's description.
        QTest::addRow("anything else") << write << EMLINK
                                       << "无法保存学员文件 u00.lib：系统报告的错误是“Too many links”。";
    }
    void messagesNameTheFileAndTheCause()
    {
        QFETCH(int, action);
        QFETCH(int, err);
        QFETCH(QString, message);
        // The full path is given, but the expected messages show only u00.lib.
        const FileError e =
            FileError::fromErrno(FileError::Action(action), QStringLiteral("/some/folder/u00.lib"), err);
        QVERIFY(e.isError());
        QCOMPARE(e.message(QStringLiteral("学员文件")), message);
    }
};

QTEST_GUILESS_MAIN(tst_fileio)
#include "tst_fileio.moc"
