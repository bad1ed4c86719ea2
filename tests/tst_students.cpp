// The student file: exact bytes after each operation, and failures that lose nothing.
#include "data/students.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

#include <algorithm>

namespace {
StudentRecord student(const QString &name, const QString &book = QStringLiteral("e01.lib"), qint32 section = 1)
{
    StudentRecord r;
    r.Name = name;
    r.BookFile = book;
    r.Section = section;
    return r;
}

void add(const StudentRecord &r)
{
    session().CurrentStudent = r;
    QVERIFY(AddStudent());
}

QStringList names(const QVector<StudentRecord> &list)
{
    QStringList out;
    for (const StudentRecord &r : list)
        out.append(r.Name.rtrimmed());
    return out;
}
} // namespace

class tst_students : public QObject
{
    Q_OBJECT
private slots:
    // The first add creates the file: a 22-byte header of a 20-byte signature and a 16-bit student
    // count, then one 44-byte record (20-byte name, 20-byte book file, 32-bit section), so 22 + 44
    // = 66 bytes.
    void firstAddStudentWritesSixtySixBytes()
    {
        TestEnvironment env;
        add(student(QStringLiteral("张三"), QStringLiteral("e04.lib"), 3));
        const QByteArray bytes = fileBytes(env.path("u00.lib"));
        QCOMPARE(bytes.size(), 66);
        QCOMPARE(bytes.left(20), QByteArray("Quillbay User Info. "));
        // The count is stored little-endian: one student gives bytes 01 00.
        QCOMPARE(bytes.mid(20, 2), QByteArray("\x01\x00", 2));
        // The name field holds the name's encoded bytes, padded with spaces to 20; this name takes
        // 4 bytes and 16 spaces.
        QCOMPARE(bytes.mid(22, 20), QByteArray("\xd5\xc5\xc8\xfd" + QByteArray(16, ' ')));
        QCOMPARE(bytes.mid(42, 20), QByteArray("e04.lib" + QByteArray(13, ' ')));
        // Section 3 as a 32-bit little-endian integer fills the record's last 4 bytes.
        QCOMPARE(bytes.mid(62, 4), QByteArray("\x03\x00\x00\x00", 4));
    }

    // AddStudent does not refuse a name that is already there, and SaveStudent rewrites every
    // record with the current name: both Tom records end up as e05.lib section 9, and Ann's record
    // is left as it was.
    void addingAnExistingNameAddsASecondRecordAndSaveUpdatesBoth()
    {
        TestEnvironment env;
        add(student(QStringLiteral("Tom")));
        add(student(QStringLiteral("Ann")));
        add(student(QStringLiteral("Tom"), QStringLiteral("e02.lib"), 2));
        session().CurrentStudent = student(QStringLiteral("Tom"), QStringLiteral("e05.lib"), 9);
        QVERIFY(SaveStudent());
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QCOMPARE(names(list), (QStringList{"Tom", "Ann", "Tom"}));
        QCOMPARE(list[0], session().CurrentStudent);
        QCOMPARE(list[2], session().CurrentStudent);
        QCOMPARE(list[1], student(QStringLiteral("Ann")));
        QCOMPARE(session().StudentFileInfo.StudentCount, qint16(3));
    }

    // Saving a name that no record holds still reports success and leaves every byte of the file
    // as it was.
    void saveStudentOfADeletedStudentChangesNothing()
    {
        TestEnvironment env;
        add(student(QStringLiteral("Tom")));
        const QByteArray before = fileBytes(env.path("u00.lib"));
        session().CurrentStudent = student(QStringLiteral("Nobody"), QStringLiteral("e03.lib"), 4);
        QVERIFY(SaveStudent());
        QCOMPARE(fileBytes(env.path("u00.lib")), before);
    }

    // Positions are 1-based, as the row for the first student shows.
    void deleteStudent_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("left");
        QTest::addRow("the middle one") << 2 << QStringList{"A", "C"};
        QTest::addRow("the last one") << 3 << QStringList{"A", "B"};
        QTest::addRow("the first one") << 1 << QStringList{"B", "C"};
    }
    void deleteStudent()
    {
        QFETCH(int, position);
        QFETCH(QStringList, left);
        TestEnvironment env;
        for (const char *n : {"A", "B", "C"})
            add(student(QString::fromLatin1(n)));
        const QByteArray before = fileBytes(env.path("u00.lib"));
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QVERIFY(DeleteStudent(list, position));
        const QByteArray after = fileBytes(env.path("u00.lib"));
        // The file keeps its length: the old last record stays behind the counted ones.
        QCOMPARE(after.size(), before.size());
        // Offset 22 + 2 × 44 = 110 is the third slot; in all three rows it still holds C's old
        // bytes after two students are left, because the file is never shortened.
        QCOMPARE(after.mid(22 + 2 * 44), before.mid(22 + 2 * 44));
        // The header's count drops from 3 to 2, so readers stop before the stale third slot.
        QCOMPARE(after.mid(20, 2), QByteArray("\x02\x00", 2));
        QVERIFY(ReadStudents(&list));
        QCOMPARE(names(list), left);
    }

    // The load dialog's list was read before another program changed the
    // file: the student chosen there is deleted from the file as it is now,
    // and the other program's changes stay.
    void deleteFromAListReadBeforeOtherChanges_data()
    {
        // Position counts from 1 in the list read first, not in the file as it is when
        // DeleteStudent runs.
        QTest::addColumn<QStringList>("before"); // the names; student i has section i
        // Another program's changes: +X registers X (section 99), -X deletes
        // the first X, =X saves X at section 50.
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("left"); // name:section
        // Trace: A:1, B:2, C:3, then D:99 appended and A removed gives B:2, C:3, D:99; deleting
        // position 2 of the old list (B) leaves C:3 and D:99.
        QTest::addRow("others registered and deleted")
            << QStringList{"A", "B", "C"} << QStringList{"+D", "-A"} << 2 << QStringList{"C:3", "D:99"};
        // B's section was saved as 50 in the file, yet B is still the one deleted, leaving A:1.
        QTest::addRow("its section saved since")
            << QStringList{"A", "B"} << QStringList{"=B"} << 2 << QStringList{"A:1"};
        // B was removed before DeleteStudent ran; the call still succeeds and A and C are kept.
        QTest::addRow("deleted already") << QStringList{"A", "B", "C"} << QStringList{"-B"} << 2
                                         << QStringList{"A:1", "C:3"};
        QTest::addRow("a name twice, the other one deleted since")
            << QStringList{"Tom", "Ann", "Tom"} << QStringList{"-Tom"} << 3 << QStringList{"Ann:2"};
        // After the changes the file holds Ann:2, Tom:3, Tom:99; deleting the second Tom of the
        // old list removes Tom:3 and keeps the newly registered Tom:99.
        QTest::addRow("a name twice, another registered since")
            << QStringList{"Tom", "Ann", "Tom"} << QStringList{"-Tom", "+Tom"} << 3 << QStringList{"Ann:2", "Tom:99"};
    }
    void deleteFromAListReadBeforeOtherChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, meanwhile);
        QFETCH(int, position);
        QFETCH(QStringList, left);
        TestEnvironment env;
        for (int i = 0; i < before.size(); ++i)
            add(student(before[i], QStringLiteral("e01.lib"), i + 1));
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));

        // Filled by the low-level calls below; each change goes straight to the file, outside the
        // session.
        StudentFileHeader header;
        for (const QString &change : meanwhile) {
            const QString name = change.mid(1);
            // The section marks who wrote the record: 50 for a save and 99 for a registration,
            // which the expected name:section strings then check.
            StudentRecord r = student(name, QStringLiteral("e01.lib"), change[0] == '=' ? 50 : 99);
            if (change[0] == '+') {
                QVERIFY(appendStudent(env.folder(), &r, &header));
            } else if (change[0] == '=') {
                QVERIFY(updateStudent(env.folder(), r, &header));
            } else {
                QVector<StudentRecord> now;
                QVERIFY(readStudentFile(env.folder(), &header, &now));
                const auto at =
                    std::find_if(now.begin(), now.end(), [&](const StudentRecord &x) { return x.Name == r.Name; });
                // The found index is 0-based and removeStudent takes a 1-based position, hence the
                // + 1.
                QVERIFY(removeStudent(env.folder(), now, int(at - now.begin()) + 1, &header));
            }
        }

        QVERIFY(DeleteStudent(list, position));
        QVERIFY(ReadStudents(&list));
        QStringList stored;
        for (const StudentRecord &r : std::as_const(list))
            stored << QStringLiteral("%1:%2").arg(r.Name.trimmed()).arg(r.Section);
        QCOMPARE(stored, left);
        // After the delete, the session's count follows the file as it now is, including the other
        // program's changes.
        QCOMPARE(session().StudentFileInfo.StudentCount, qint16(left.size()));
    }

    // With no students left the file stays 66 bytes: the header with a count of 0 and the old
    // record behind it. The next add then writes into the first slot.
    void deletingTheOnlyStudentLeavesNone()
    {
        TestEnvironment env;
        add(student(QStringLiteral("Solo")));
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QVERIFY(DeleteStudent(list, 1));
        QVERIFY(ReadStudents(&list));
        QVERIFY(list.isEmpty());
        QCOMPARE(QFileInfo(env.path("u00.lib")).size(), 66);
        // Adding again reuses the first place.
        add(student(QStringLiteral("Next")));
        QVERIFY(ReadStudents(&list));
        QCOMPARE(names(list), QStringList{"Next"});
    }

    // Positions past 744 students overflow 16-bit arithmetic; they must not.
    void manyStudentsKeepTheirPlaces()
    {
        TestEnvironment env;
        // The file is built by hand so that 800 records exist without 800 calls to AddStudent; the
        // header claims all 800.
        QByteArray bytes = toBytes(StudentFileHeader{Text20(StudentSignature), 800});
        for (int i = 1; i <= 800; ++i)
            bytes += toBytes(student(QStringLiteral("s%1").arg(i)));
        QFile f(env.path("u00.lib"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // s790's record starts at byte 22 + 789 × 44 = 34738, beyond 32767, so its offset cannot
        // be held in a signed 16-bit value.
        session().CurrentStudent = student(QStringLiteral("s790"), QStringLiteral("e07.lib"), 5);
        QVERIFY(SaveStudent());
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QCOMPARE(list.size(), 800);
        QCOMPARE(list[789], session().CurrentStudent);
        // Deleting position 760 moves every later record up one slot, so s761 becomes index 759
        // and s800 becomes the last, index 798.
        QVERIFY(DeleteStudent(list, 760));
        QVERIFY(ReadStudents(&list));
        QCOMPARE(list.size(), 799);
        QCOMPARE(list[759].Name.rtrimmed(), QStringLiteral("s761"));
        QCOMPARE(list[798].Name.rtrimmed(), QStringLiteral("s800"));
    }

    // Twenty characters with Chinese in them take more than 20 bytes: the name
    // kept in memory is cut to what the file stores, so later saves find it.
    void overlongNameIsStoredAsMemoryHoldsIt()
    {
        TestEnvironment env;
        const QString longName = QStringLiteral("欧阳明月清风徐来水波不兴举酒属客诵明月之");
        QCOMPARE(longName.size(), 20);
        add(student(longName));
        // Each of these characters takes 2 bytes in the 20-byte field, so 10 of them fit;
        // AddStudent changes the name in the session to those 10.
        QCOMPARE(session().CurrentStudent.Name.rtrimmed(), longName.left(10));
        session().CurrentStudent.Section = 6;
        QVERIFY(SaveStudent());
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0], session().CurrentStudent);
        QCOMPARE(list[0].Section, 6);
    }

    // A name with characters GBK cannot hold would be stored with "?" in
    // their place and never match again: it is refused, and nothing is
    // written; the file and the student in memory stay as they were.
    void unstorableNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("emoji") << QStringLiteral("林晓英😀");
        QTest::addRow("Hangul") << QStringLiteral("김민준");
        QTest::addRow("a character outside GBK") << QStringLiteral("王\u2603");
    }
    void unstorableNameIsRefused()
    {
        QFETCH(QString, name);
        TestEnvironment env;
        add(student(QStringLiteral("林晓英")));
        const QByteArray before = fileBytes(env.path(StudentFileName));
        StudentRecord s = student(name);
        const StudentRecord asGiven = s;
        StudentFileHeader header;
        FileError error;
        // The refusal is not a file error: appendStudent returns false while error stays unset.
        QVERIFY(!appendStudent(env.folder(), &s, &header, &error));
        QVERIFY(!error.isError());
        // The record passed in keeps its name; it is not replaced by what the file could hold.
        QCOMPARE(s, asGiven);
        QCOMPARE(fileBytes(env.path(StudentFileName)), before);
    }

    // Records the program does not change keep their bytes, even bytes that
    // are not valid GBK (they would read back as something else).
    void untouchedRecordsKeepTheirBytes()
    {
        TestEnvironment env;
        add(student(QStringLiteral("A")));
        add(student(QStringLiteral("B")));
        add(student(QStringLiteral("C")));
        QByteArray bytes = fileBytes(env.path("u00.lib"));
        // Seven bytes padded with spaces to the field's 20.
        const QByteArray damaged = QByteArray("\x81\x20"
                                              "bad\xa1\x20",
                                              7)
                                       .leftJustified(20, ' ');
        // Offset 22 + 44 = 66 is the name field of the second record, B's.
        bytes.replace(22 + 44, 20, damaged); // B's name
        // The signature is damaged as well, to check that a rewrite keeps the header's first 20
        // bytes rather than writing them anew.
        bytes.replace(0, 20, QByteArray("\xa1\xa1old\xff").leftJustified(20, ' '));
        QFile f(env.path("u00.lib"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        session().CurrentStudent = student(QStringLiteral("C"), QStringLiteral("e02.lib"), 5);
        QVERIFY(SaveStudent());
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        // Deleting A moves B's raw bytes into the first slot and C's updated record into the
        // second.
        QVERIFY(DeleteStudent(list, 1));
        const QByteArray after = fileBytes(env.path("u00.lib"));
        QCOMPARE(after.left(20), bytes.left(20));
        QCOMPARE(after.mid(22, 20), damaged);
        QCOMPARE(after.mid(22 + 44, 44), toBytes(session().CurrentStudent));

        // The student with the damaged name, loaded and saved twice: both
        // saves find the record, which keeps its name's bytes.
        QVERIFY(ReadStudents(&list));
        // The first record is B, read back with its damaged name; the loop saves it twice with
        // different sections, and each save must find the record again.
        session().CurrentStudent = list.first();
        for (int section : {7, 8}) {
            session().CurrentStudent.Section = section;
            QVERIFY(SaveStudent());
            QVERIFY(ReadStudents(&list));
            QCOMPARE(list.first().Section, section);
        }
        QCOMPARE(fileBytes(env.path("u00.lib")).mid(22, 20), damaged);
    }

    void failedWriteLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("cause");
        const int full = int(FileError::Cause::DiskFull);
        // "full:N" caps files at N bytes; 0 fails at once, 120 fails inside the third record
        // (bytes 110 to 154), and 150 fails near that record's end.
        QTest::addRow("full disk") << "full:0" << full;
        QTest::addRow("disk full part way") << "full:120" << full;
        QTest::addRow("disk full at the last record") << "full:150" << full;
        QTest::addRow("read-only folder") << "folder" << int(FileError::Cause::FolderNotWritable);
        QTest::addRow("read-only file") << "file" << int(FileError::Cause::FileReadOnly);
    }
    void failedWriteLeavesTheOldFileWhole()
    {
        QFETCH(QString, fault);
        QFETCH(int, cause);
        TestEnvironment env;
        add(student(QStringLiteral("A")));
        add(student(QStringLiteral("B")));
        add(student(QStringLiteral("C")));
        const QByteArray before = fileBytes(env.path("u00.lib"));
        QCOMPARE(before.size(), 154);

        PermissionsEnforced asUser;
        std::optional<FileSizeLimit> full;
        std::optional<ReadOnlyPath> locked;
        if (fault.startsWith(QLatin1String("full:")))
            full.emplace(fault.mid(5).toLongLong());
        else
            locked.emplace(fault == QLatin1String("folder") ? env.folder() : env.path("u00.lib"));
        // The folder lock must really hold before the test relies on it.
        if (fault == QLatin1String("folder"))
            QVERIFY(!canCreateFileIn(env.folder()));

        FileError error;
        session().CurrentStudent = student(QStringLiteral("D"));
        // Adding D, deleting B and saving A must all fail with the cause given for the row, and
        // none of them may change the file.
        QVERIFY(!AddStudent(&error));
        QCOMPARE(error.action, FileError::Action::Write);
        QCOMPARE(int(error.cause), cause);
        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        QCOMPARE(names(list), (QStringList{"A", "B", "C"}));
        error = FileError();
        QVERIFY(!DeleteStudent(list, 2, &error));
        QCOMPARE(int(error.cause), cause);
        error = FileError();
        session().CurrentStudent = student(QStringLiteral("A"), QStringLiteral("e09.lib"), 2);
        QVERIFY(!SaveStudent(&error));
        QCOMPARE(int(error.cause), cause);
        QCOMPARE(fileBytes(env.path("u00.lib")), before);
        // Only the student file remains in the folder, so a failed write leaves no other file
        // behind.
        QCOMPARE(folderEntries(env.folder()), QStringList{"u00.lib"});
    }

    void noStudentFileInAReadOnlyFolderCannotBeCreated()
    {
        TestEnvironment env;
        PermissionsEnforced asUser;
        ReadOnlyPath locked(env.folder());
        QVERIFY(!canCreateFileIn(env.folder()));
        FileError error;
        session().CurrentStudent = student(QStringLiteral("A"));
        // Reading a missing file goes on to try to create it: ReadStudents fails here with the
        // create action and returns no students.
        QVERIFY(!AddStudent(&error));
        QCOMPARE(error.message(QStringLiteral("学员文件")),
                 QStringLiteral("无法创建学员文件 u00.lib：没有写入所在文件夹的权限。"));
        QVector<StudentRecord> list;
        error = FileError();
        QVERIFY(!ReadStudents(&list, &error));
        QCOMPARE(error.action, FileError::Action::Create);
        QVERIFY(list.isEmpty());
        QVERIFY(folderEntries(env.folder()).isEmpty());
    }

    void unreadableStudentFileIsNotOverwritten()
    {
        TestEnvironment env;
        add(student(QStringLiteral("A")));
        const QByteArray before = fileBytes(env.path("u00.lib"));
        {
            PermissionsEnforced asUser;
            // With the second argument the file cannot be read, as the expected message says.
            ReadOnlyPath locked(env.path("u00.lib"), true);
            FileError error;
            QVector<StudentRecord> list;
            QVERIFY(!ReadStudents(&list, &error));
            QCOMPARE(error.message(QStringLiteral("学员文件")),
                     QStringLiteral("无法读取学员文件 u00.lib：没有读取该文件的权限。"));
            session().CurrentStudent = student(QStringLiteral("B"));
            // AddStudent fails at the read, so it never writes a new file over the one it could
            // not read.
            QVERIFY(!AddStudent(&error));
            QCOMPARE(error.action, FileError::Action::Read);
        }
        QCOMPARE(fileBytes(env.path("u00.lib")), before);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(tst_students)
#include "tst_students.moc"
