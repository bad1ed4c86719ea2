// The student and course dialogs, driven through their own widgets.
#include "data/filelock.h"
#include "data/students.h"
#include "dialogs/frmClassSelect.h"
#include "dialogs/frmLoadUser.h"
#include "dialogs/frmLogin.h"
#include "dialogs/frmTestSelect.h"
#include "tests/testsupport/testsupport.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Twenty blanks used to pad expected names to the width a stored name has: ("Ann" +
// Blank20).left(20) is "Ann" followed by 17 blanks.
const QString Blank20(20, QLatin1Char(' '));

// Three books: 60 words (3 sections), 200 words (8 sections), 20 words (1
// section), then the custom library with its own title and no words.
void writeBooks(const TestEnvironment &env)
{
    // The first title carries blanks on both sides; the login list shows it without them, so the
    // dialogs trim catalogue titles before listing them.
    writeCatalog(env.path("e00.lib"),
                 {{QStringLiteral("  初中英语词汇  "), QStringLiteral("e01.lib"), 60},
                  {QStringLiteral("高中英语词汇"), QStringLiteral("e02.lib"), 200},
                  {QStringLiteral("小学英语词汇"), QStringLiteral("e03.lib"), 20}},
                 1);
    // The custom library is written on its own, outside the catalogue, and the dialogs list it
    // after the three catalogue books, as the fourth line.
    writeLibrary(env.path("e99.lib"), QStringLiteral("我的疑难词库"), {}, 1);
    // A failed QVERIFY here records the failure and returns from this helper only; the calling
    // test goes on with whatever was loaded.
    QVERIFY(LoadCatalog());
}

// Builds a record with only name, book file and section set, leaving every other field at its
// default. Name and BookFile take the QString through their own assignment, and the tests later
// compare them as 20-character padded text.
StudentRecord student(const QString &name, const QString &book, qint32 section)
{
    StudentRecord r;
    r.Name = name;
    r.BookFile = book;
    r.Section = section;
    return r;
}

// AddStudent takes no argument and stores whatever session().CurrentStudent holds, so each record
// is placed there first. After the loop CurrentStudent is the last record added, and some tests
// rely on that.
void addStudents(const QVector<StudentRecord> &list)
{
    for (const StudentRecord &r : list) {
        session().CurrentStudent = r;
        QVERIFY(AddStudent());
    }
}

// Reads the student file back as the dialogs left it. On a read failure it warns and returns the
// list as ReadStudents left it, so the caller's comparison fails instead of stopping the run.
QVector<StudentRecord> storedStudents()
{
    QVector<StudentRecord> list;
    if (!ReadStudents(&list))
        qWarning("student file unreadable");
    return list;
}

} // namespace

// Each slot builds its own TestEnvironment and book files, but all slots share the session()
// object. For that reason a test sets CurrentStudent or CurrentTestRange itself before it opens a
// dialog.
class tst_dialogs : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and every data row, so a dialog left visible
    // fails the test that left it.
    void cleanup() { verifyNoWindowLeftOpen(); }

    // The skin file is written before any dialog exists, and no dialog is shown, because each
    // dialog takes the sheet and fonts while it is being constructed. The student is set so that
    // the course and range dialogs have a book to select.
    void dialogsTakeSkinAndBaseFont()
    {
        TestEnvironment env;
        writeBooks(env);
        const QString sheet = QStringLiteral("QDialog { background-color: #f2f5f8; }");
        QFile skin(env.path("qbsk.lib"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write(sheet.toUtf8());
        skin.close();
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        frmLogin login;
        frmLoadUser load;
        frmClassSelect course;
        frmTestSelect range;
        // Each of the four dialogs has a QListWidget; findChild below returns null, and the test
        // crashes, if one of them has no list.
        for (QDialog *d : std::initializer_list<QDialog *>{&login, &load, &course, &range}) {
            QCOMPARE(d->styleSheet(), sheet);
            for (QLabel *label : d->findChildren<QLabel *>()) {
                QCOMPARE(label->font().pointSize(), 10); // the base font of the string table
                // A caption gets the room its text needs.
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            }
            // The list gets the same base size as the captions.
            QCOMPARE(d->findChild<QListWidget *>()->font().pointSize(), 10);
        }
    }

    // ---- frmLogin ---------------------------------------------------------

    void loginShowsBooksAndDesign()
    {
        TestEnvironment env;
        writeBooks(env);
        frmLogin dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("新学员登记"));
        QCOMPARE(dlg.size(), QSize(253, 261));
        QVERIFY(dlg.isModal());
        QVERIFY(!dlg.Success);
        QCOMPARE(lines(&dlg, "List1"), (QStringList{"初中英语词汇", "高中英语词汇", "小学英语词汇", "我的疑难词库"}));
        QCOMPARE(child<QListWidget>(&dlg, "List1")->currentRow(), 0);
    }

    // typed is the text entered, line is the row of List1 clicked, and name and book are the
    // expected record. Row 0 maps to e01.lib, row 1 to e02.lib and row 3 to the custom e99.lib.
    void registerWritesRecordAndSetsStudent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("book");
        // clang-format off
        QTest::addRow("blanks around the name are dropped")
            << "  张三  " << 1 << QStringLiteral("张三") << "e02.lib";
        QTest::addRow("last line is the custom library") << "Tom" << 3 << "Tom" << "e99.lib";
        // Each Chinese character counts as two bytes, so ten of them make exactly 20 bytes, the
        // limit, and the name is accepted.
        QTest::addRow("ten Chinese characters fill the 20 bytes")
            << QStringLiteral("一二三四五六七八九十") << 0 << QStringLiteral("一二三四五六七八九十") << "e01.lib";
        // clang-format on
    }
    // Ann is stored first, so the new record must be appended after her. A newly registered
    // student starts at section 1 whatever book is chosen.
    void registerWritesRecordAndSetsStudent()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(QString, name);
        QFETCH(QString, book);
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e03.lib", 1)});
        frmLogin dlg;
        dlg.show();
        type(&dlg, "username", typed);
        clickLine(&dlg, "List1", line);
        click(&dlg, "btnOk");

        QVERIFY(dlg.Success);
        QVERIFY(!dlg.isVisible());
        QVERIFY(env.messages.shown().isEmpty());
        const StudentRecord expected = student(name, book, 1);
        QCOMPARE(session().CurrentStudent, expected);
        // The stored name is padded with blanks to 20 characters: "Tom" gives "Tom" followed by 17
        // blanks.
        QCOMPARE(session().CurrentStudent.Name.text(), (name + Blank20).left(20));
        const QVector<StudentRecord> stored = storedStudents();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last(), expected);
        // A 22-byte part plus 44 bytes for each of the two records, 132 bytes in all.
        QCOMPARE(fileBytes(env.path("u00.lib")).size(), 22 + 2 * 44);
    }

    // Enter in the name box registers, as the confirm button would.
    void enterConfirms()
    {
        TestEnvironment env;
        writeBooks(env);
        frmLogin dlg;
        dlg.show();
        // Waits until the window is exposed, so the key event reaches a line edit that is actually
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        type(&dlg, "username", QStringLiteral("Lily"));
        QTest::keyClick(child<QLineEdit>(&dlg, "username"), Qt::Key_Return);
        QVERIFY(dlg.Success);
        QCOMPARE(session().CurrentStudent.Name.rtrimmed(), QStringLiteral("Lily"));
        // No student was stored before, so Return must have appended exactly one record.
        QCOMPARE(storedStudents().size(), 1);
    }

    // Eleven Chinese characters are 11 × 2 = 22 bytes, over the 20-byte limit. The emoji and
    // Hangul rows fail on the characters themselves rather than on their length, and get a
    // different warning.
    void registerRefusesNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        QTest::addRow("empty") << "" << QStringLiteral("请输入新学员名称!");
        QTest::addRow("blanks only") << "    " << QStringLiteral("请输入新学员名称!");
        QTest::addRow("eleven Chinese characters are 22 bytes")
            << QStringLiteral("一二三四五六七八九十一") << QStringLiteral("学员姓名太长,最多10个汉字或20个英文字母!");
        QTest::addRow("mixed, 21 bytes") << QStringLiteral("Anna张三李四王五赵六孙") // 4 + 2 * 9 = 22
                                         << QStringLiteral("学员姓名太长,最多10个汉字或20个英文字母!");
        QTest::addRow("emoji") << QStringLiteral("Tom\U0001F600")
                               << QStringLiteral("学员姓名中含有无法保存的字符,请换用常用汉字、英文字母或数字!");
        QTest::addRow("Hangul") << QStringLiteral("김철수")
                                << QStringLiteral("学员姓名中含有无法保存的字符,请换用常用汉字、英文字母或数字!");
    }
    // Each refusal shows a single warning, with two blanks on each side of the text, and leaves
    // the dialog, the session student and the file as they were.
    void registerRefusesNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        TestEnvironment env;
        writeBooks(env);
        const StudentRecord before = student("Ann", "e03.lib", 2);
        session().CurrentStudent = before;
        frmLogin dlg;
        dlg.show();
        type(&dlg, "username", typed);
        click(&dlg, "btnOk");

        QCOMPARE(env.messages.texts(), QStringList{"  " + warning + "  "});
        QCOMPARE(env.messages.shown().first().title, QStringLiteral("警告信息"));
        QVERIFY(dlg.isVisible()); // stays open for another try
        QVERIFY(!dlg.Success);
        QCOMPARE(session().CurrentStudent, before);
        // Nothing is registered, so the student file holds no bytes.
        QVERIFY(fileBytes(env.path("u00.lib")).isEmpty());
    }

    // Without e00.lib the book list is empty. A valid name is still refused, because there is no
    // book to give the new student.
    void registerWithoutBooksRefuses()
    {
        TestEnvironment env; // no catalogue: Books stays empty
        QVERIFY(!LoadCatalog());
        frmLogin dlg;
        dlg.show();
        QCOMPARE(child<QListWidget>(&dlg, "List1")->count(), 0);
        type(&dlg, "username", "Tom");
        click(&dlg, "btnOk");
        QCOMPARE(
            env.messages.texts(),
            QStringList{QStringLiteral("  没有可供选择的课程,无法登记新学员!请检查课程目录文件 e00.lib 是否完好。  ")});
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Success);
        QVERIFY(!session().studentLoaded());
        QVERIFY(fileBytes(env.path("u00.lib")).isEmpty());
    }

    // fault "full:N" caps file writes at N bytes, "file" makes u00.lib read-only and "folder"
    // makes the folder read-only. fileExists says whether a student is stored first. That decides
    // between the "save" and "create" wording, and whether the message adds that the old file was
    // left unchanged.
    void registerWriteFailureLosesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("message");
        QTest::addRow("full disk")
            << "full:0" << true << "无法保存学员文件 u00.lib：磁盘空间不足。  \n  新学员没有登记，原来的文件没有改动。";
        // 80 bytes lets the write begin but stops it short of the 22 + 2 × 44 = 132 bytes the file
        // needs once the new record is added.
        QTest::addRow("disk full part way")
            << "full:80" << true
            << "无法保存学员文件 u00.lib：磁盘空间不足。  \n  新学员没有登记，原来的文件没有改动。";
        QTest::addRow("full disk, first student")
            << "full:0" << false << "无法创建学员文件 u00.lib：磁盘空间不足。  \n  新学员没有登记。";
        QTest::addRow("read-only file") << "file" << true
                                        << "无法保存学员文件 u00.lib：文件是只读的。  \n  新学员没有登记，"
                                           "原来的文件没有改动。";
        QTest::addRow("read-only folder, first student")
            << "folder" << false << "无法创建学员文件 u00.lib：没有写入所在文件夹的权限。  \n  新学员没有登记。";
    }
    // The old bytes and the folder listing are taken before the click, so the checks can show that
    // no partial file or leftover temporary file remains.
    void registerWriteFailureLosesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, fileExists);
        QFETCH(QString, message);
        TestEnvironment env;
        writeBooks(env);
        if (fileExists)
            addStudents({student("Ann", "e03.lib", 2)});
        session().CurrentStudent = student("Ann", "e03.lib", 2);
        // In the first-student rows u00.lib does not exist yet, and old holds what fileBytes gives
        // for the missing file.
        const QByteArray old = fileBytes(env.path("u00.lib"));
        const QStringList files = folderEntries(env.folder());
        frmLogin dlg;
        dlg.show();
        type(&dlg, "username", "Tom");
        {
            // The fault objects live only inside this block, so the limit or read-only state ends
            // before the checks read the file back.
            PermissionsEnforced asUser;
            // The two optionals leave exactly one fault active, picked by the fault column.
            std::optional<FileSizeLimit> full;
            std::optional<ReadOnlyPath> locked;
            if (fault.startsWith(QLatin1String("full:")))
                full.emplace(fault.mid(5).toLongLong());
            else
                locked.emplace(fault == QLatin1String("folder") ? env.folder() : env.path("u00.lib"));
            click(&dlg, "btnOk");
        }
        QCOMPARE(env.messages.texts(), QStringList{"  " + message + "  "});
        QCOMPARE(env.messages.shown().first().icon, MessageBoxRequest::Icon::Critical);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Success);
        // The failed registration must not put "Tom" into the session; the student set before the
        // dialog opened stays current.
        QCOMPARE(session().CurrentStudent, student("Ann", "e03.lib", 2));
        QCOMPARE(fileBytes(env.path("u00.lib")), old);
        QCOMPARE(folderEntries(env.folder()), files);
    }

    // The two rows end the dialog through the cancel button (Command1) or through the window's
    // close box.
    void loginCancelAndCloseBoxConfirmNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("取消") << false;
        QTest::addRow("close box") << true;
    }
    // A name is typed but never confirmed, so neither way out may load a student or write the
    // file.
    void loginCancelAndCloseBoxConfirmNothing()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        writeBooks(env);
        frmLogin dlg;
        dlg.show();
        type(&dlg, "username", "Tom");
        if (closeBox)
            dlg.close();
        else
            click(&dlg, "Command1");
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Success);
        QVERIFY(!session().studentLoaded());
        QVERIFY(fileBytes(env.path("u00.lib")).isEmpty());
    }

    // ---- frmLoadUser ------------------------------------------------------

    void loadCopiesChosenRecord()
    {
        // CurrentStudent is cleared after the records are added, so the final comparison shows the
        // record really came from the chosen line.
        TestEnvironment env;
        writeBooks(env);
        const QVector<StudentRecord> all = {student("Ann", "e01.lib", 2), student(QStringLiteral("张三"), "e02.lib", 5),
                                            student("Ann", "e99.lib", 1)};
        addStudents(all);
        session().CurrentStudent = StudentRecord();
        frmLoadUser dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("学员信息载入"));
        QCOMPARE(dlg.size(), QSize(261, 250));
        // Whole 20-character names; a name registered twice shows twice.
        QCOMPARE(lines(&dlg, "List1"),
                 (QStringList{("Ann" + Blank20).left(20), (QStringLiteral("张三") + Blank20).left(20),
                              ("Ann" + Blank20).left(20)}));
        QCOMPARE(child<QListWidget>(&dlg, "List1")->currentRow(), 0);
        // Row 2 is the second "Ann", stored with e99.lib and section 1. Choosing it tells it apart
        // from the first Ann's e01.lib and section 2.
        clickLine(&dlg, "List1", 2);
        click(&dlg, "Command1");
        QVERIFY(dlg.Success);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(session().CurrentStudent, all[2]);
    }

    // line is the row deleted and left is the names expected afterwards, both on screen and in the
    // file.
    void deleteRewritesRemainingStudents_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("left");
        QTest::addRow("second of three") << 1 << QStringList{"A", "C"};
        QTest::addRow("last of three") << 2 << QStringList{"A", "B"};
        QTest::addRow("first of three") << 0 << QStringList{"B", "C"};
    }
    // Command3 deletes at once: the dialog asks nothing and stays open. current is C's record,
    // left there by addStudents, and a delete must not change it.
    void deleteRewritesRemainingStudents()
    {
        QFETCH(int, line);
        QFETCH(QStringList, left);
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("A", "e01.lib", 1), student("B", "e02.lib", 2), student("C", "e03.lib", 3)});
        const StudentRecord current = session().CurrentStudent;
        frmLoadUser dlg;
        dlg.show();
        clickLine(&dlg, "List1", line);
        click(&dlg, "Command3");

        QVERIFY(dlg.isVisible());
        QVERIFY(env.messages.shown().isEmpty()); // no confirmation asked
        QStringList shown;
        for (const QString &l : lines(&dlg, "List1"))
            shown.append(l.trimmed());
        QCOMPARE(shown, left);
        // After a delete the selection goes back to the first line.
        QCOMPARE(child<QListWidget>(&dlg, "List1")->currentRow(), 0);
        QStringList stored;
        for (const StudentRecord &r : storedStudents())
            stored.append(r.Name.trimmed());
        QCOMPARE(stored, left);
        // Two records remain, yet the file keeps its earlier 22 + 3 × 44 = 154 bytes.
        QCOMPARE(fileBytes(env.path("u00.lib")).size(), 22 + 3 * 44); // the file is never shortened
        QCOMPARE(session().CurrentStudent, current);
        QVERIFY(!dlg.Success);
    }

    // Deleting the last student empties both the list and the file. A second delete, with no line
    // left, gets a "choose first" message. Loading (Command1) with nothing stored shows a message
    // and closes the dialog without success.
    void deleteOnlyStudentThenNothingToLoad()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("A", "e01.lib", 1)});
        frmLoadUser dlg;
        dlg.show();
        click(&dlg, "Command3");
        QCOMPARE(child<QListWidget>(&dlg, "List1")->count(), 0);
        QVERIFY(storedStudents().isEmpty());
        click(&dlg, "Command3");
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("  请先选择学员姓名方可删除!  ")});
        QVERIFY(dlg.isVisible());
        click(&dlg, "Command1");
        QCOMPARE(env.messages.texts().last(), QStringLiteral("  没有任何学员登记过,新学员请先登记!  "));
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Success);
    }

    // Closing the load dialog loads nothing, even though a student is stored and the first line is
    // selected.
    void loadUserCloseBoxConfirmsNothing()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("A", "e01.lib", 1)});
        session().CurrentStudent = StudentRecord();
        frmLoadUser dlg;
        dlg.show();
        dlg.close();
        QVERIFY(!dlg.Success);
        QVERIFY(!session().studentLoaded());
    }

    // A 0-byte limit makes the rewrite fail at once; the file and both list lines stay as they
    // were.
    void deleteWriteFailureKeepsFileAndList()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("A", "e01.lib", 1), student("B", "e02.lib", 2)});
        const QByteArray old = fileBytes(env.path("u00.lib"));
        frmLoadUser dlg;
        dlg.show();
        {
            FileSizeLimit full(0);
            click(&dlg, "Command3");
        }
        QCOMPARE(env.messages.texts(),
                 QStringList{"  无法保存学员文件 u00.lib：磁盘空间不足。  \n  学员没有删除，原来的文件没有改动。  "});
        QCOMPARE(env.messages.shown().first().icon, MessageBoxRequest::Icon::Critical);
        QCOMPARE(fileBytes(env.path("u00.lib")), old);
        QCOMPARE(child<QListWidget>(&dlg, "List1")->count(), 2);
    }

    // Another program holds the student file's lock and does not give it
    // back: each dialog says so after a short wait, names what was not done,
    // changes nothing and stays open; once the lock is free it goes through.
    void studentFileInUseChangesNothing_data()
    {
        // dialog names the class to open; notDone is the clause the message uses for the action
        // that did not happen.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("notDone");
        QTest::addRow("register") << "frmLogin"
                                  << "新学员没有登记";
        QTest::addRow("delete") << "frmLoadUser"
                                << "学员没有删除";
        QTest::addRow("choose a course") << "frmClassSelect"
                                         << "课程选择没有保存";
    }
    // Each branch sets up a change that would alter u00.lib: registering Tom, deleting the
    // selected first line, or switching the course to e03.lib (row 2).
    void studentFileInUseChangesNothing()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, notDone);
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e01.lib", 2), student("Bob", "e02.lib", 3)});
        session().CurrentStudent = student("Ann", "e01.lib", 2);
        const QByteArray old = fileBytes(env.path("u00.lib"));
        std::unique_ptr<QDialog> dlg;
        QString button;
        if (dialog == QLatin1String("frmLogin")) {
            dlg = std::make_unique<frmLogin>();
            dlg->show();
            type(dlg.get(), "username", "Tom");
            button = QStringLiteral("btnOk");
        } else if (dialog == QLatin1String("frmLoadUser")) {
            dlg = std::make_unique<frmLoadUser>();
            dlg->show();
            button = QStringLiteral("Command3");
        } else {
            dlg = std::make_unique<frmClassSelect>();
            dlg->show();
            clickLine(dlg.get(), "bookselect", 2);
            button = QStringLiteral("Command1");
        }
        // setWaitTime returns the previous wait, which is put back after the locked click. The 200
        // ms keeps the refusal quick.
        const auto wait = FileLock::setWaitTime(std::chrono::milliseconds(200));
        {
            // The lock is held only inside this block, so it is released before the second click.
            FileLock otherProgram(env.path("u00.lib"));
            QVERIFY(otherProgram.lock());
            click(dlg.get(), button);
        }
        FileLock::setWaitTime(wait);
        QCOMPARE(env.messages.texts(), QStringList{"  学员文件 u00.lib 正被另一个程序使用，请稍后再试。  \n  " +
                                                   notDone + "，原来的文件没有改动。  "});
        QVERIFY(dlg->isVisible());
        QCOMPARE(fileBytes(env.path("u00.lib")), old);

        // With the lock free the same button succeeds. The message count stays at one, and the
        // folder holds only the three data files, so no lock or temporary file is left behind.
        click(dlg.get(), button);
        QVERIFY(fileBytes(env.path("u00.lib")) != old);
        QVERIFY(env.messages.texts().size() == 1);
        QCOMPARE(folderEntries(env.folder()), (QStringList{"e00.lib", "e99.lib", "u00.lib"}));
        // The load dialog stays open after a delete; closing it here lets the cleanup check pass.
        if (dlg->isVisible())
            dlg->close();
    }

    // Only the constructor runs, and it already reports that the student file cannot be created in
    // the read-only folder.
    void loadUserInAReadOnlyFolderWithoutStudentsSaysItCannotCreate()
    {
        TestEnvironment env;
        writeBooks(env);
        PermissionsEnforced asUser;
        ReadOnlyPath locked(env.folder());
        // Confirms that the read-only state really took effect, so the message cannot come from
        // some other cause.
        QVERIFY(!canCreateFileIn(env.folder()));
        frmLoadUser dlg;
        QCOMPARE(env.messages.texts(), QStringList{"  无法创建学员文件 u00.lib：没有写入所在文件夹的权限。  "});
        QCOMPARE(child<QListWidget>(&dlg, "List1")->count(), 0);
    }

    // ---- frmClassSelect ---------------------------------------------------

    void classSelectShowsStudentsBook()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4)});
        frmClassSelect dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("课程选择"));
        QCOMPARE(dlg.size(), QSize(292, 262));
        QCOMPARE(boxText(&dlg, "username"), ("Ann" + Blank20).left(20));
        QCOMPARE(lines(&dlg, "bookselect").last(), QStringLiteral("我的疑难词库"));
        QCOMPARE(child<QListWidget>(&dlg, "bookselect")->currentRow(), 1);
        QCOMPARE(boxText(&dlg, "currclass"), "4");
        QCOMPARE(boxText(&dlg, "totalwords"), "200");
        QCOMPARE(boxText(&dlg, "totalclass"), "8");
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->maximum(), 8);
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->value(), 4);
        QVERIFY(child<QLineEdit>(&dlg, "currclass")->isReadOnly());
        QCOMPARE(session().CurrentStudent, student("Ann", "e02.lib", 4)); // loading is not a choice
    }

    // The two rows cancel through Command2 or through the close box.
    void classSelectCancelRestoresBookAndSection_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("取消") << false;
        QTest::addRow("close box") << true;
    }
    // Scrolling and choosing a book write into CurrentStudent at once, and so do cancelling and
    // closing, which put back the record the dialog found. A new book starts at section 1 of its
    // own count: e01.lib has 3 sections.
    void classSelectCancelRestoresBookAndSection()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        writeBooks(env);
        const StudentRecord ann = student("Ann", "e02.lib", 4);
        addStudents({ann});
        const QByteArray old = fileBytes(env.path("u00.lib"));
        frmClassSelect dlg;
        dlg.show();
        scrollTo(&dlg, "VScroll1", 6);
        QCOMPARE(boxText(&dlg, "currclass"), "6");
        QCOMPARE(session().CurrentStudent.Section, 6);
        clickLine(&dlg, "bookselect", 0);
        QCOMPARE(session().CurrentStudent.BookFile, Text20("e01.lib"));
        QCOMPARE(boxText(&dlg, "currclass"), "1");
        QCOMPARE(boxText(&dlg, "totalclass"), "3");
        if (closeBox)
            dlg.close();
        else
            click(&dlg, "Command2");
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Success);
        QCOMPARE(session().CurrentStudent, ann);
        QCOMPARE(fileBytes(env.path("u00.lib")), old);
    }

    // Confirming rewrites Ann's record where it stands; Bob's record keeps its place and values.
    void classSelectConfirmSavesStudent()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4), student("Bob", "e01.lib", 2)});
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        frmClassSelect dlg;
        dlg.show();
        clickLine(&dlg, "bookselect", 0);
        scrollTo(&dlg, "VScroll1", 3);
        click(&dlg, "Command1");
        QVERIFY(dlg.Success);
        QVERIFY(!dlg.isVisible());
        const StudentRecord chosen = student("Ann", "e01.lib", 3);
        QCOMPARE(session().CurrentStudent, chosen);
        QCOMPARE(storedStudents(), (QVector<StudentRecord>{chosen, student("Bob", "e01.lib", 2)}));
    }

    // A 30-byte limit is smaller than the 22 + 44 = 66 bytes of a one-student file, so the save
    // fails. The later cancel still restores the student the dialog found.
    void classSelectSaveFailureKeepsTheDialogOpen()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4)});
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        const QByteArray old = fileBytes(env.path("u00.lib"));
        frmClassSelect dlg;
        dlg.show();
        clickLine(&dlg, "bookselect", 0);
        {
            FileSizeLimit full(30);
            click(&dlg, "Command1");
        }
        QCOMPARE(
            env.messages.texts(),
            QStringList{"  无法保存学员文件 u00.lib：磁盘空间不足。  \n  课程选择没有保存，原来的文件没有改动。  "});
        QVERIFY(!dlg.Success);
        QVERIFY(dlg.isVisible());
        QCOMPARE(fileBytes(env.path("u00.lib")), old);
        click(&dlg, "Command2");
        QCOMPARE(session().CurrentStudent, student("Ann", "e02.lib", 4));
    }

    // The empty custom library shows 0 sections but section 1. Going back to Ann's own book brings
    // back her stored section 4, not 1.
    void classSelectBackToOwnBookRestoresItsSection()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4)});
        frmClassSelect dlg;
        dlg.show();
        clickLine(&dlg, "bookselect", 3); // the empty custom library
        QCOMPARE(boxText(&dlg, "totalclass"), "0");
        QCOMPARE(boxText(&dlg, "currclass"), "1");
        clickLine(&dlg, "bookselect", 1);
        QCOMPARE(boxText(&dlg, "currclass"), "4");
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->value(), 4);
        QCOMPARE(session().CurrentStudent.Section, 4);
    }

    // book and section are what is stored; line and shown are the row and section the dialog must
    // show. e01.lib has 3 sections, so 9 becomes 3; section 0 becomes 1; an unknown book falls
    // back to row 0 and section 1.
    void classSelectBringsStoredChoiceIntoRange_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("shown");
        QTest::addRow("section beyond the book") << "e01.lib" << 9 << 0 << 3;
        QTest::addRow("section 0") << "e02.lib" << 0 << 1 << 1;
        QTest::addRow("book gone from the catalogue") << "e77.lib" << 5 << 0 << 1;
    }
    // Confirming without touching anything stores the corrected book and section, not the stored
    // ones.
    void classSelectBringsStoredChoiceIntoRange()
    {
        QFETCH(QString, book);
        QFETCH(int, section);
        QFETCH(int, line);
        QFETCH(int, shown);
        TestEnvironment env;
        writeBooks(env);
        const StudentRecord before = student("Ann", book, section);
        addStudents({before});
        frmClassSelect dlg;
        dlg.show();
        QCOMPARE(child<QListWidget>(&dlg, "bookselect")->currentRow(), line);
        QCOMPARE(boxText(&dlg, "currclass"), QString::number(shown));
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->value(), shown);
        // 确定 saves what the dialog shows.
        click(&dlg, "Command1");
        QCOMPARE(session().CurrentStudent.BookFile, session().Books[line].FileName);
        QCOMPARE(session().CurrentStudent.Section, shown);
        QCOMPARE(storedStudents().first(), session().CurrentStudent);
    }

    // Without a catalogue the course dialog still shows the stored section 4, but confirming is
    // refused and changes nothing. The range dialog's confirm is refused too, adding a second
    // message, and the test range stays blank.
    void withoutCatalogueNothingIsChanged()
    {
        TestEnvironment env; // no e00.lib
        const StudentRecord ann = student("Ann", "e02.lib", 4);
        addStudents({ann});
        const QByteArray old = fileBytes(env.path("u00.lib"));
        frmClassSelect course;
        course.show();
        QCOMPARE(boxText(&course, "currclass"), "4");
        click(&course, "Command1");
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("  没有可供选择的课程,请检查课程目录文件 e00.lib 是否完好。  ")});
        QVERIFY(!course.Success);
        QCOMPARE(session().CurrentStudent, ann);
        QCOMPARE(fileBytes(env.path("u00.lib")), old);

        frmTestSelect range;
        range.show();
        click(&range, "Command1");
        QCOMPARE(env.messages.shown().size(), 2);
        QVERIFY(!range.Success);
        range.close();
        QVERIFY(session().CurrentTestRange.BookFile.isBlank());
    }

    // ---- frmTestSelect ----------------------------------------------------

    void testSelectProposesStudentsBook()
    {
        TestEnvironment env;
        writeBooks(env);
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        frmTestSelect dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("学员总体测试词库选择"));
        QCOMPARE(dlg.size(), QSize(297, 276));
        QCOMPARE(child<QListWidget>(&dlg, "bookselect")->currentRow(), 1);
        QCOMPARE(boxText(&dlg, "fromclass"), "1");
        QCOMPARE(boxText(&dlg, "currclass"), "4");
        QCOMPARE(boxText(&dlg, "totalwords"), "200");
        QCOMPARE(boxText(&dlg, "totalclass"), "8");
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll2")->maximum(), 8);
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->value(), 4);
    }

    // from and to are the spinner values set; first and last are what is stored. A reversed pair
    // such as 7..3 is stored as 3..7.
    void testRangeConfirmedInOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addRow("7..3 stores 3..7") << 7 << 3 << 3 << 7;
        QTest::addRow("2..5 kept") << 2 << 5 << 2 << 5;
        QTest::addRow("one section") << 8 << 8 << 8 << 8;
    }
    // Confirming the range only sets the session range; the student file stays empty.
    void testRangeConfirmedInOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, first);
        QFETCH(int, last);
        TestEnvironment env;
        writeBooks(env);
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        frmTestSelect dlg;
        dlg.show();
        scrollTo(&dlg, "VScroll2", from);
        scrollTo(&dlg, "VScroll1", to);
        QCOMPARE(boxText(&dlg, "fromclass"), QString::number(from));
        QCOMPARE(boxText(&dlg, "currclass"), QString::number(to));
        click(&dlg, "Command1");
        QVERIFY(dlg.Success);
        QVERIFY(!dlg.isVisible());
        const TestRange &r = session().CurrentTestRange;
        QCOMPARE(r.BookFile, Text20("e02.lib"));
        QCOMPARE(r.FromSection, first);
        QCOMPARE(r.ToSection, last);
        QVERIFY(fileBytes(env.path("u00.lib")).isEmpty()); // nothing is written
    }

    // Every row changes book and section before leaving; with no range chosen before, the range
    // stays blank.
    void testSelectCancelLeavesRangeUntouched_data()
    {
        QTest::addColumn<bool>("chosenBefore");
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("first opening, 取消") << false << false;
        QTest::addRow("first opening, close box") << false << true;
        QTest::addRow("range chosen before, 取消") << true << false;
        QTest::addRow("range chosen before, close box") << true << true;
    }
    // The comparison is field by field, and the final check shows whether a range existed before
    // the dialog opened.
    void testSelectCancelLeavesRangeUntouched()
    {
        QFETCH(bool, chosenBefore);
        QFETCH(bool, closeBox);
        TestEnvironment env;
        writeBooks(env);
        session().CurrentStudent = student("Ann", "e02.lib", 4);
        if (chosenBefore)
            session().CurrentTestRange = TestRange{Text20("e01.lib"), 2, 3};
        const TestRange before = session().CurrentTestRange;
        frmTestSelect dlg;
        dlg.show();
        clickLine(&dlg, "bookselect", 2);
        scrollTo(&dlg, "VScroll1", 1);
        if (closeBox)
            dlg.close();
        else
            click(&dlg, "Command2");
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Success);
        const TestRange &r = session().CurrentTestRange;
        QCOMPARE(r.BookFile, before.BookFile);
        QCOMPARE(r.FromSection, before.FromSection);
        QCOMPARE(r.ToSection, before.ToSection);
        QCOMPARE(r.BookFile.isBlank(), !chosenBefore);
    }

    // A stored range wins over the student's book: row 1 (e02.lib) is selected although Ann is on
    // e01.lib. Another book starts at 1..1, and going back restores 3..6.
    void testSelectOtherBookStartsAtOneAndBackRestores()
    {
        TestEnvironment env;
        writeBooks(env);
        session().CurrentStudent = student("Ann", "e01.lib", 1);
        session().CurrentTestRange = TestRange{Text20("e02.lib"), 3, 6};
        frmTestSelect dlg;
        dlg.show();
        QCOMPARE(child<QListWidget>(&dlg, "bookselect")->currentRow(), 1);
        clickLine(&dlg, "bookselect", 0);
        QCOMPARE(boxText(&dlg, "fromclass"), "1");
        QCOMPARE(boxText(&dlg, "currclass"), "1");
        QCOMPARE(boxText(&dlg, "totalclass"), "3");
        clickLine(&dlg, "bookselect", 1);
        QCOMPARE(boxText(&dlg, "fromclass"), "3");
        QCOMPARE(boxText(&dlg, "currclass"), "6");
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll2")->value(), 3);
        QCOMPARE(child<QScrollBar>(&dlg, "VScroll1")->value(), 6);
    }

    // e03.lib has one section, so the student's section 5 becomes 1..1. A stored range whose book
    // is not in the catalogue falls back to row 0, e01.lib, also 1..1.
    void testSelectBringsStoredRangeIntoRange()
    {
        TestEnvironment env;
        writeBooks(env);
        session().CurrentStudent = student("Ann", "e03.lib", 5); // a one-section book
        frmTestSelect dlg;
        dlg.show();
        QCOMPARE(boxText(&dlg, "fromclass"), "1");
        QCOMPARE(boxText(&dlg, "currclass"), "1");
        click(&dlg, "Command1");
        QCOMPARE(session().CurrentTestRange.FromSection, 1);
        QCOMPARE(session().CurrentTestRange.ToSection, 1);

        session().CurrentTestRange = TestRange{Text20("e77.lib"), 2, 9}; // book gone
        frmTestSelect again;
        again.show();
        QCOMPARE(child<QListWidget>(&again, "bookselect")->currentRow(), 0);
        QCOMPARE(boxText(&again, "fromclass"), "1");
        QCOMPARE(boxText(&again, "currclass"), "1");
        click(&again, "Command1");
        QCOMPARE(session().CurrentTestRange.BookFile, Text20("e01.lib"));
    }

    // ---- Every list keeps a selected line; the keyboard reaches everything -

    // A click on the line already selected chooses it again: the book's saved
    // section, or range, comes back as with any other choice of the book.
    void clickOnTheSelectedBookRestoresItsChoice()
    {
        TestEnvironment env;
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4)});
        frmClassSelect course;
        course.show();
        scrollTo(&course, "VScroll1", 7);
        QCOMPARE(boxText(&course, "currclass"), "7");
        clickLine(&course, "bookselect", 1); // the line selected already
        QCOMPARE(boxText(&course, "currclass"), "4");
        QCOMPARE(child<QScrollBar>(&course, "VScroll1")->value(), 4);
        QCOMPARE(session().CurrentStudent.Section, 4);

        session().CurrentTestRange = TestRange{Text20("e02.lib"), 2, 5};
        frmTestSelect range;
        range.show();
        scrollTo(&range, "VScroll2", 3);
        scrollTo(&range, "VScroll1", 8);
        clickLine(&range, "bookselect", 1);
        QCOMPARE(boxText(&range, "fromclass"), "2");
        QCOMPARE(boxText(&range, "currclass"), "5");
        QCOMPARE(session().CurrentTestRange.FromSection, 2);
        QCOMPARE(session().CurrentTestRange.ToSection, 5);
    }

    // No click or key takes the highlight from a list that has lines, or
    // leaves it on another line than the one the buttons act on.
    void listsNeverLoseTheirSelection_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("list");
        QTest::addRow("学员信息载入") << "frmLoadUser"
                                      << "List1";
        QTest::addRow("学员登记") << "frmLogin"
                                  << "List1";
        QTest::addRow("课程选择") << "frmClassSelect"
                                  << "bookselect";
        QTest::addRow("测试词库选择") << "frmTestSelect"
                                      << "bookselect";
    }
    void listsNeverLoseTheirSelection()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, list);
        TestEnvironment env;
        writeBooks(env);
        // Three students give the load dialog three lines; the book dialogs show four books. Both
        // are enough to reach row 2.
        addStudents({student("A", "e01.lib", 1), student("B", "e02.lib", 2), student("C", "e03.lib", 3)});
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("frmLoadUser"))
            d = std::make_unique<frmLoadUser>();
        else if (dialog == QLatin1String("frmLogin"))
            d = std::make_unique<frmLogin>();
        else if (dialog == QLatin1String("frmClassSelect"))
            d = std::make_unique<frmClassSelect>();
        else
            d = std::make_unique<frmTestSelect>();
        d->show();
        auto *l = child<QListWidget>(d.get(), list);
        // True only when the selection is exactly the one current item.
        auto selectedIsCurrent = [l] { return l->selectedItems() == QList<QListWidgetItem *>{l->currentItem()}; };
        clickLine(d.get(), list, 1);
        clickLine(d.get(), list, 1, Qt::ControlModifier);
        QCOMPARE(l->currentRow(), 1);
        QVERIFY(selectedIsCurrent());
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(l->currentRow(), 1);
        QVERIFY(selectedIsCurrent());
        QTest::keyClick(l, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(l->currentRow(), 2);
        QVERIFY(selectedIsCurrent());
    }

    // In the two selection dialogs Tab goes from the book list through the
    // section spinners to the buttons; a spinner takes ↑ and ↓; and under the
    // shipped skin the book list shows when it has the focus.
    void selectionDialogsWorkFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<QStringList>("chain");
        QTest::addRow("课程选择") << false << QStringList{"bookselect", "VScroll1", "Command1", "Command2"};
        QTest::addRow("测试词库选择") << true
                                      << QStringList{"bookselect", "VScroll2", "VScroll1", "Command1", "Command2"};
    }
    // The shipped skin is copied in before the dialog is built, so the focus look under test is
    // that skin's look.
    void selectionDialogsWorkFromTheKeyboard()
    {
        QFETCH(bool, range);
        QFETCH(QStringList, chain);
        TestEnvironment env;
        QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/qbsk.lib"), env.path("qbsk.lib")));
        writeBooks(env);
        addStudents({student("Ann", "e02.lib", 4)});
        std::unique_ptr<QDialog> d;
        if (range)
            d = std::make_unique<frmTestSelect>();
        else
            d = std::make_unique<frmClassSelect>();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto *list = child<QListWidget>(d.get(), "bookselect");
        QCOMPARE(tabChain(list), chain);

        auto *spinner = child<QScrollBar>(d.get(), "VScroll1");
        spinner->setFocus();
        const int before = spinner->value();
        // Down on the scroll bar raises the section by one, and the section box follows; Up brings
        // it back.
        QTest::keyClick(spinner, Qt::Key_Down);
        QCOMPARE(spinner->value(), before + 1);
        QCOMPARE(boxText(d.get(), "currclass"), QString::number(before + 1));
        QTest::keyClick(spinner, Qt::Key_Up);
        QCOMPARE(spinner->value(), before);

        list->setFocus();
        QVERIFY(list->hasFocus());
        // The list is grabbed with and without focus; the two images must differ, which shows the
        // focused state is drawn.
        const QImage focused = list->grab().toImage();
        child<QPushButton>(d.get(), "Command2")->setFocus();
        QVERIFY(!list->hasFocus());
        QVERIFY(list->grab().toImage() != focused);
    }
};

QTEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
