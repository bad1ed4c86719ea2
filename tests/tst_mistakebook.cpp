// The learning record through the main window: the answers of the exercises,
// the mistake book (复习 → 错词本) and its practice, the summary line of a
// test, students deleted, and a record that cannot be written (a full disk, a
// read-only folder, a file that is not a database, a locked database).
#include "core/frmMain.h"
#include "data/customlibrary.h"
#include "data/random.h"
#include "data/sqlitedb.h"
#include "data/students.h"
#include "dialogs/frmLoadUser.h"
#include "games/conEachDrop.h"
#include "kit/learninglog.h"
#include "practice/conEachOption.h"
#include "practice/conEachType.h"
#include "review/conMistakeBook.h"
#include "study/conWordsView.h"
#include "tests/testsupport/testsupport.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

namespace {

constexpr qint32 Variant = 3;

// A book of n words w1..wn with meanings 义1..义n, and the student 小明 at
// section 1.
void prepare(TestEnvironment &env, int n = 100)
{
    prepareOneBook(env, QStringLiteral("初中英语"), numberedWords(n), Variant);
}

void showWindow(frmMain &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void trigger(frmMain &w, const char *command)
{
    w.findChild<QAction *>(QLatin1String(command))->trigger();
}

void typeAnswer(conEachType *t, const QString &text)
{
    t->inputenglish->clear();
    QTest::keyClicks(t->inputenglish, text);
    QTest::keyClick(t->inputenglish, Qt::Key_Return);
}

QString currentWord(const conEachType *t)
{
    return t->run().current().English.trimmed();
}

// Rows of one query on the record, first column, joined by "|".
QString query(const QString &path, const QString &sql)
{
    SqlDatabase db;
    if (!db.open(path))
        return QStringLiteral("<cannot open>");
    SqlStatement q = db.prepare(sql.toUtf8().constData());
    if (!q.isValid())
        return QStringLiteral("<error: %1>").arg(db.lastMessage());
    QStringList rows;
    while (q.step() == SQLITE_ROW)
        rows.append(q.textAt(0));
    return rows.join(QLatin1Char('|'));
}

QString recordPath(const TestEnvironment &env)
{
    return env.path("study.db");
}

// Answers the whole section test (填空题测试): the first `wrong` words first
// with a wrong word, then each right.
void typeTest(frmMain &w, int wrong)
{
    trigger(w, "menuEachIn");
    conEachType *t = w.conEachType1;
    const int n = t->run().count();
    for (int p = 1; p <= n; ++p) {
        if (p <= wrong)
            typeAnswer(t, QStringLiteral("nonsense"));
        typeAnswer(t, currentWord(t));
    }
}

// Picks the wrong option (the first that is not the answer) and then the
// right one for the first `wrong` questions, only the right one for the next
// `right` questions, in 逐词过关(选择).
void choicePractice(frmMain &w, int wrong, int right)
{
    trigger(w, "menuEachSelect1");
    conEachOption *o = w.conEachOption1;
    for (int q = 1; q <= wrong + right; ++q) {
        const int answer = o->run().current().Answer;
        if (q <= wrong)
            o->selectimg_Click(answer == 1 ? 1 : 0);
        o->selectimg_Click(answer - 1);
    }
}

QStringList mistakeWords(frmMain &w)
{
    trigger(w, "menuMistakes");
    conMistakeBook *book = w.conMistakeBook1;
    QStringList out;
    const QAbstractItemModel *m = book->table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, MistakeTableModel::English).data().toString());
    return out;
}

} // namespace

class tst_mistakebook : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void reviewMenuFollowsTheTests()
    {
        TestEnvironment env;
        frmMain w;
        QStringList menus;
        for (QAction *top : w.menuBar()->actions())
            menus.append(top->menu()->objectName());
        QCOMPARE(menus.indexOf("menuReview"), menus.indexOf("menuAll") + 1);
        QMenu *review = w.findChild<QMenu *>(QStringLiteral("menuReview"));
        QCOMPARE(review->title(), QStringLiteral("复习  "));
        QCOMPARE(review->actions().first()->objectName(), QStringLiteral("menuMistakes"));
        QCOMPARE(review->actions().first()->text(), QStringLiteral("错词本..."));
        // Like every command, it needs a student.
        trigger(w, "menuMistakes");
        QCOMPARE(env.messages.texts(), QStringList{"  请先登记学员姓名后再进行选择课程,以便保留您的学习记录!  "});
        QVERIFY(!QFile::exists(recordPath(env)));
    }

    // 50 wrong and 50 right answers in type-in, choice and the reaction game
    // leave 100 rows and the mistake book those answers make; three later
    // days of right answers (the test clock's days) empty it again.
    void answersOfThreeExercisesAndTheirMistakes()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showWindow(w);
        setRandomSource([] { return 0.0; }); // entries released as fast as the rules allow

        // Type-in section test: 5 wrong, 25 right.
        env.messages.answer(false); // another test? no
        typeTest(w, 5);
        QCOMPARE(env.messages.shown().size(), 1);
        // Choice practice: 5 wrong, 15 right.
        choicePractice(w, 5, 10);
        // The reaction game: 10 entries of the first half cleared as they are
        // released, the other 40 reach the floor.
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        QCOMPARE(g.entryCount(), 50);
        QSet<QString> landed;
        int cleared = 0;
        int seen = 0;
        env.messages.answer(false); // another game? no
        for (int tick = 0; tick < 5000 && g.running(); ++tick) {
            if (g.LastReleased() > seen) {
                seen = g.LastReleased();
                if (cleared < 10 && seen <= 25 && !g.entry(seen).Cleared) {
                    QTest::keyClicks(game->inputenglish, g.entry(seen).English.trimmed());
                    QTest::keyClick(game->inputenglish, Qt::Key_Return);
                    ++cleared;
                }
            }
            game->Timer1_Timer();
        }
        QVERIFY(!g.running());
        QCOMPARE(env.messages.shown().size(), 2);
        QCOMPARE(cleared, 10);
        QMap<QString, int> wrongCount; // expected per word
        for (int i = 1; i <= g.entryCount(); ++i)
            if (!g.entry(i).Cleared)
                ++wrongCount[g.entry(i).English.trimmed()];
        setRandomSource(nullptr);

        const QString db = recordPath(env);
        QCOMPARE(query(db, "SELECT count(*) FROM answers"), QStringLiteral("100"));
        QCOMPARE(query(db, "SELECT result || ':' || count(*) FROM answers GROUP BY result ORDER BY result"),
                 QStringLiteral("right:50|wrong:50"));
        QCOMPARE(query(db, "SELECT mode || ':' || count(*) FROM answers GROUP BY mode ORDER BY mode"),
                 QStringLiteral("choice-en:20|drop:50|type:30"));
        QCOMPARE(query(db, "SELECT DISTINCT student || ',' || book FROM answers"), QStringLiteral("小明,e01.lib"));
        // The words answered wrong: the first five of the test, of the choice
        // practice (w1..w5) and every entry that reached the floor.
        const QStringList testWrong = query(db, "SELECT english FROM answers WHERE mode = 'type' AND result = "
                                                "'wrong' ORDER BY id")
                                          .split('|');
        QCOMPARE(testWrong.size(), 5);
        for (const QString &e : testWrong)
            ++wrongCount[e];
        for (int i = 1; i <= 5; ++i)
            ++wrongCount[QStringLiteral("w%1").arg(i)];
        QStringList expected;
        for (auto it = wrongCount.cbegin(); it != wrongCount.cend(); ++it)
            expected.append(QStringLiteral("%1,%2,0").arg(it.key()).arg(it.value()));
        expected.sort();
        QCOMPARE(query(db, "SELECT english || ',' || wrong_count || ',' || right_streak FROM mistakes "
                           "WHERE student = '小明' AND book = 'e01.lib' ORDER BY 1")
                     .split('|'),
                 expected);

        // Each later day, every mistake word answered right in 逐词过关(填空):
        // on the third day they leave the book.
        const int words = int(expected.size());
        QCOMPARE(mistakeWords(w).size(), words);
        for (int day = 1; day <= 3; ++day) {
            env.clock.utcDay = env.clock.utcDay.addDays(1);
            trigger(w, "menuType");
            conEachType *t = w.conEachType1;
            for (int p = 1; p <= t->run().count(); ++p)
                typeAnswer(t, currentWord(t));
            const QString streaks = query(db, "SELECT DISTINCT right_streak FROM mistakes");
            QCOMPARE(streaks, day < 3 ? QString::number(day) : QString());
        }
        QVERIFY(mistakeWords(w).isEmpty());
    }

    void hintedAndDictationAnswers()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showWindow(w);
        trigger(w, "menuType");
        conEachType *t = w.conEachType1;
        env.clock.msOfDay = 1000;
        click(t, "Command5"); // 暗示
        env.clock.msOfDay = 3500;
        typeAnswer(t, currentWord(t));
        typeAnswer(t, QString());            // an empty Enter is no answer
        typeAnswer(t, QStringLiteral("  ")); // nor are blanks
        trigger(w, "menuListenType");
        typeAnswer(w.conEachType1, QStringLiteral("w2"));
        const QString db = recordPath(env);
        QCOMPARE(query(db, "SELECT english || ',' || mode || ',' || result || ',' || ms || ',' || answered_at "
                           "FROM answers ORDER BY id"),
                 QStringLiteral("w1,type,hinted,3500,2026-03-02T00:00:03.500Z|"
                                "w1,dictation,wrong,0,2026-03-02T00:00:03.500Z"));
        env.messages.clear();
    }

    void summaryLineEndsATest_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addRow("填空题测试") << "menuEachIn";
        QTest::addRow("选择题测试") << "menuEachSelect";
    }
    void summaryLineEndsATest()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showWindow(w);
        trigger(w, qPrintable(command));
        QLabel *line = nullptr;
        QStringList wrongWords;
        QString shownWhenAsked;
        // While the question is asked the line is on show.
        env.messages.answer(false);
        if (command == "menuEachIn") {
            conEachType *t = w.conEachType1;
            line = t->summary;
            for (int p = 1; p <= 25; ++p) {
                if (p % 5 == 1) {
                    wrongWords.append(currentWord(t));
                    typeAnswer(t, QStringLiteral("nonsense"));
                }
                QVERIFY(!line->isVisible());
                typeAnswer(t, currentWord(t));
            }
        } else {
            conEachOption *o = w.conEachOption1;
            line = o->summary;
            for (int q = 1; q <= o->run().limit(); ++q) {
                const ChoiceQuestion c = o->run().current();
                if (q % 10 == 1) {
                    const Text20 &e = q <= 25 ? c.Prompt : c.Options[c.Answer - 1];
                    if (!wrongWords.contains(e.trimmed()))
                        wrongWords.append(e.trimmed());
                    o->selectimg_Click(c.Answer == 1 ? 1 : 0);
                }
                QVERIFY(!line->isVisible());
                o->selectimg_Click(c.Answer - 1);
            }
        }
        QCOMPARE(env.messages.texts(), QStringList{"  是否开始进行另一次测试?  "});
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("本次测试 25 词，答对 %1 词，错 %2 词：%3")
                                   .arg(25 - wrongWords.size())
                                   .arg(wrongWords.size())
                                   .arg(wrongWords.join(", ")));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    }

    void summaryKeepsToOneLine()
    {
        QStringList wrong;
        for (int i = 1; i <= 25; ++i)
            wrong.append(QStringLiteral("extraterritoriality%1").arg(i));
        QLabel label;
        const QFontMetrics fm = label.fontMetrics();
        const QString text = runSummaryText(25, wrong, fm, 485);
        QVERIFY(text.startsWith(QStringLiteral("本次测试 25 词，答对 0 词，错 25 词：extraterritoriality1, ")));
        QVERIFY(text.endsWith(QStringLiteral(" 等")));
        QVERIFY(fm.horizontalAdvance(text) <= 485);
        QCOMPARE(runSummaryText(25, {}, fm, 485), QStringLiteral("本次测试 25 词，答对 25 词，错 0 词。"));
    }

    void mistakeBookListsAndPractises()
    {
        TestEnvironment env;
        prepare(env);
        // A word of a book that is gone, recorded earlier.
        {
            LearningRecord record;
            QVERIFY(record.open(env.folder()));
            Answer a;
            a.student = QStringLiteral("小明");
            a.book = QStringLiteral("e07.lib");
            a.english = QStringLiteral("gone");
            a.result = AnswerResult::Wrong;
            a.answeredAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0), QTimeZone::utc());
            QVERIFY(record.record(a));
            a.student = QStringLiteral("小红"); // not this student's
            a.english = QStringLiteral("other");
            QVERIFY(record.record(a));
        }
        frmMain w;
        showWindow(w);
        env.messages.answer(false);
        typeTest(w, 6); // six mistakes, w-words of section 1
        env.messages.clear();
        trigger(w, "menuMistakes");
        conMistakeBook *book = w.conMistakeBook1;
        QVERIFY(book->isVisible());
        QCOMPARE(book->geometry(), QRect(0, 0, 545, 400));
        QCOMPARE(book->title.titletext[2]->text(), QStringLiteral("共 7 词"));
        QTableView *table = book->table;
        QCOMPARE(table->model()->rowCount(), 7);
        QCOMPARE(w.focusWidget(), table);
        // The most recent mistake first; the gone book's word last.
        auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < MistakeTableModel::ColumnCount; ++c)
                cells.append(table->model()->index(r, c).data().toString());
            return cells;
        };
        QCOMPARE(row(6), (QStringList{"gone", "", "", "(课程已不在)", "1", "2026-02-01"}));
        const QStringList first = row(0);
        QCOMPARE(first[3], QStringLiteral("初中英语"));
        QVERIFY(first[2].startsWith(QStringLiteral("义")));
        // Sorted from the keyboard: Ctrl+1 by English, again for the reverse.
        QTest::keyClick(table, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(row(0)[0], QStringLiteral("gone"));
        QTest::keyClick(table, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(row(6)[0], QStringLiteral("gone"));

        // With one word selected, the practice takes the words from the
        // current row on, except the one without a meaning: six, so choice too.
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(book->practiceWords().size(), 6);
        QVERIFY(book->Command2->isEnabled());
        QTest::keyClick(table, Qt::Key_F5);
        conEachType *t = w.conEachType1;
        QVERIFY(t->isVisible());
        QVERIFY(!book->isVisible());
        QCOMPARE(t->run().count(), 6);
        QCOMPARE(session().CurrentWordCount, 6);
        // Their answers count for their own book.
        typeAnswer(t, QStringLiteral("nonsense"));
        QCOMPARE(query(recordPath(env), "SELECT book FROM answers ORDER BY id DESC LIMIT 1"),
                 QStringLiteral("e01.lib"));

        // Two words selected: no choice; the word view shows them.
        trigger(w, "menuMistakes");
        table->selectionModel()->clearSelection();
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(book->practiceWords().size(), 2);
        QVERIFY(!book->Command2->isEnabled());
        QTest::keyClick(table, Qt::Key_F7);
        QVERIFY(w.conWordsView1->isVisible());
        QCOMPARE(session().CurrentWordCount, 2);

        // To the custom library, through its question and messages.
        trigger(w, "menuMistakes");
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        const QString firstWord = table->model()->index(0, 0).data().toString();
        env.messages.answer(true);
        QTest::keyClick(table, Qt::Key_F8);
        QCOMPARE(env.messages.texts(), QStringList{"是否将选中的 2 个词加入自定义疑难词库,以便复习?"});
        LibraryFile custom;
        QVERIFY(readLibraryFile(env.path("e99.lib"), &custom));
        QCOMPARE(custom.words.size(), 2);
        env.messages.clear();
        env.messages.answer(true);
        table->selectionModel()->clearSelection();
        table->setCurrentIndex(table->model()->index(0, 0));
        table->selectionModel()->select(table->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(table, Qt::Key_F8);
        QCOMPARE(env.messages.texts(), (QStringList{"是否将此词加入自定义疑难词库,以便复习?",
                                                    "  自定义词库中已经有了该词, 不必再添加了!  "}));
        QVERIFY(!firstWord.isEmpty());
    }

    void deletingTheLastStudentOfANameRemovesTheirRecord()
    {
        TestEnvironment env;
        prepare(env);
        SessionState &s = session();
        // A second 小明 and a 小红.
        QVERIFY(AddStudent());
        s.CurrentStudent.Name = QStringLiteral("小红");
        QVERIFY(AddStudent());
        {
            LearningRecord record;
            QVERIFY(record.open(env.folder()));
            for (const char *name : {"小明", "小红"}) {
                Answer a;
                a.student = QString::fromUtf8(name);
                a.book = QStringLiteral("e01.lib");
                a.english = QStringLiteral("w1");
                a.result = AnswerResult::Wrong;
                a.answeredAt = QDateTime::currentDateTimeUtc();
                QVERIFY(record.record(a));
            }
        }
        const QString db = recordPath(env);
        auto deleteRow = [&](int row) {
            frmLoadUser dialog;
            dialog.show();
            clickLine(&dialog, "List1", row);
            click(&dialog, "Command3");
        };
        deleteRow(0); // one 小明 remains
        QCOMPARE(query(db, "SELECT student FROM answers ORDER BY id"), QStringLiteral("小明|小红"));
        deleteRow(0); // the last 小明
        QVector<StudentRecord> left;
        QVERIFY(ReadStudents(&left));
        QCOMPARE(left.size(), 1);
        QCOMPARE(query(db, "SELECT student FROM answers ORDER BY id"), QStringLiteral("小红"));
        QCOMPARE(query(db, "SELECT student FROM mistakes"), QStringLiteral("小红"));
    }

    // A record that cannot be written: one message, the exercise goes on, and
    // what was recorded before is whole.
    void faultsNeverStopTheExercise_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString after = QStringLiteral("。  \n  本次练习照常进行，但答题记录不会保存。  ");
        QTest::addRow("full disk") << "full"
                                   << "  学习记录无法保存：磁盘空间不足" + after;
        QTest::addRow("read-only folder") << "readonly"
                                          << "  学习记录无法保存：没有写入学习记录文件或其所在文件夹的权限" + after;
        QTest::addRow("locked") << "locked"
                                << "  学习记录无法保存：学习记录文件正被另一个程序长时间占用" + after;
    }
    void faultsNeverStopTheExercise()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestEnvironment env;
        prepare(env);
        const QString db = recordPath(env);
        {
            LearningRecord record;
            QVERIFY(record.open(env.folder()));
            for (int i = 0; i < 10; ++i) {
                Answer a;
                a.student = QStringLiteral("小明");
                a.book = QStringLiteral("e01.lib");
                a.english = QStringLiteral("before%1").arg(i);
                a.result = AnswerResult::Wrong;
                a.answeredAt = QDateTime::currentDateTimeUtc();
                QVERIFY(record.record(a));
            }
        }
        ResetLearningRecord(200);
        frmMain w;
        showWindow(w);
        trigger(w, "menuType");
        conEachType *t = w.conEachType1;
        const QString first = currentWord(t);
        {
            std::optional<FileSizeLimit> full;
            std::optional<PermissionsEnforced> asUser;
            std::optional<ReadOnlyPath> folder, file;
            SqlDatabase other;
            if (fault == "full") {
                full.emplace(0);
            } else if (fault == "readonly") {
                asUser.emplace();
                folder.emplace(env.folder());
                file.emplace(db);
            } else {
                QVERIFY(other.open(db));
                QVERIFY(other.exec("BEGIN EXCLUSIVE"));
            }
            typeAnswer(t, QStringLiteral("nonsense"));
            typeAnswer(t, first);
            typeAnswer(t, currentWord(t));
            if (fault == "locked")
                QVERIFY(other.exec("COMMIT"));
        }
        QCOMPARE(env.messages.texts(), QStringList{message});
        QCOMPARE(t->run().position(), 3); // the exercise went on
        // Nothing more is tried, nor told, in this run.
        typeAnswer(t, QStringLiteral("nonsense"));
        QCOMPARE(env.messages.shown().size(), 1);
        QCOMPARE(query(db, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(query(db, "SELECT count(*) FROM answers"), QStringLiteral("10"));
    }

    void aFileThatIsNotADatabaseIsSetAsideOnce()
    {
        TestEnvironment env;
        prepare(env);
        const QByteArray junk = QByteArray("not a database\n").repeated(300);
        QFile f(recordPath(env));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(junk);
        f.close();
        frmMain w;
        showWindow(w);
        trigger(w, "menuType");
        conEachType *t = w.conEachType1;
        typeAnswer(t, currentWord(t));
        typeAnswer(t, currentWord(t));
        const QString aside =
            QStringLiteral("study-damaged-%1.db").arg(env.clock.currentUtc().toLocalTime().toString("yyyyMMdd-HHmmss"));
        QCOMPARE(env.messages.texts(), QStringList{"  学习记录文件已损坏，已改名为 " + aside +
                                                   " 保留。  \n"
                                                   "  新的学习记录已经建立，以前的答题记录不在其中。  "});
        QCOMPARE(fileBytes(env.path(aside)), junk);
        QCOMPARE(query(recordPath(env), "SELECT count(*) FROM answers"), QStringLiteral("2"));
    }
    // On the shipped first book and skin: the mistake book and a test's
    // summary line with long words show whole. With QB_SCREENSHOT_DIR=<folder>
    // both are saved as pictures.
    void shippedBookShowsWhole()
    {
        TestEnvironment env;
        for (const char *name : {"e00.lib", "e01.lib", "qbsk.lib"})
            QFile::copy(QStringLiteral(QB_STAGE_DIR "/") + QLatin1String(name), env.path(QLatin1String(name)));
        if (!LoadCatalog())
            QSKIP("no staged books");
        SessionState &s = session();
        s.CurrentStudent.Name = QStringLiteral("林晓英");
        s.CurrentStudent.BookFile = s.Books.first().FileName;
        s.CurrentStudent.Section = 3;
        QVERIFY(AddStudent());
        frmMain w;
        showWindow(w);
        // A test with every fourth word wrong, the longest words first.
        env.messages.answer(false);
        trigger(w, "menuEachIn");
        conEachType *t = w.conEachType1;
        for (int p = 1; p <= t->run().count(); ++p) {
            if (p % 4 == 1)
                typeAnswer(t, QStringLiteral("nonsense"));
            env.clock.msOfDay += 60000;
            typeAnswer(t, currentWord(t));
        }
        QCOMPARE(env.messages.shown().size(), 1);
        QVERIFY(t->summary->isVisible());
        QVERIFY(t->summary->fontMetrics().horizontalAdvance(t->summary->text()) <= t->summary->width());
        const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(QStringLiteral("summary.png")));
        trigger(w, "menuMistakes");
        QTableView *table = w.conMistakeBook1->table;
        QCOMPARE(table->model()->rowCount(), 7);
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            const QModelIndex chinese = table->model()->index(r, MistakeTableModel::Chinese);
            QVERIFY(!chinese.data().toString().isEmpty());
        }
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(QStringLiteral("mistakebook.png")));
    }
};

QTEST_MAIN(tst_mistakebook)
#include "tst_mistakebook.moc"
