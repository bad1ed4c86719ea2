// 今日复习 through the main window, on the test clock in Shanghai's time:
// the words answered wrong one day are due the next, in order, across books,
// each with its own book's meaning; practising them moves the count in the
// status line and the menu; 复习设置 keeps the daily cap.
#include "core/frmMain.h"
#include "data/library.h"
#include "data/sqlitedb.h"
#include "data/students.h"
#include "data/words.h"
#include "kit/learninglog.h"
#include "practice/conEachOption.h"
#include "practice/conEachType.h"
#include "review/conTodayReview.h"
#include "review/frmReviewSettings.h"
#include "tests/testsupport/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

#include <ctime>

namespace {

constexpr qint32 Variant = 3;
constexpr qint64 Hour = 3600 * 1000;

// Books e01.lib (初中英语: w1..w100, 义1..义100) and, when asked, e02.lib
// (高中英语: w1..w4 again with meanings of its own, 乙义1..乙义4, then x5..x30);
// the student 小明 on e01.lib at section 1.
void prepare(TestEnvironment &env, bool secondBook = false)
{
    QVector<CatalogBook> books = {{QStringLiteral("初中英语"), QStringLiteral("e01.lib"), 100}};
    writeLibrary(env.path("e01.lib"), QStringLiteral("初中英语"), numberedWords(100), Variant);
    if (secondBook) {
        QVector<WordRecord> words;
        for (int i = 1; i <= 30; ++i)
            words.append(i <= 4 ? word(QStringLiteral("w%1").arg(i), {}, QStringLiteral("乙义%1").arg(i))
                                : word(QStringLiteral("x%1").arg(i), {}, QStringLiteral("乙义%1").arg(i)));
        writeLibrary(env.path("e02.lib"), QStringLiteral("高中英语"), words, Variant);
        books.append({QStringLiteral("高中英语"), QStringLiteral("e02.lib"), 30});
    }
    writeCatalog(env.path("e00.lib"), books, Variant);
    QVERIFY(LoadCatalog());
    SessionState &s = session();
    s.CurrentStudent.Name = QStringLiteral("小明");
    s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
    s.CurrentStudent.Section = 1;
    QVERIFY(AddStudent());
    QVERIFY(LoadSectionWords());
    // 10:00 in Shanghai.
    env.clock.msOfDay = 2 * Hour;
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

// Answers the word on show in type-in, wrong first when asked, a few seconds
// after the last answer; returns the word.
QString answerWord(TestEnvironment &env, conEachType *t, bool wrongFirst)
{
    const QString word = currentWord(t);
    env.clock.msOfDay += 10000;
    if (wrongFirst)
        typeAnswer(t, QStringLiteral("nonsense"));
    env.clock.msOfDay += 3000;
    typeAnswer(t, word);
    return word;
}

// The 今日复习 item's text as the menu shows it on opening.
QString menuText(frmMain &w)
{
    QMenu *review = w.findChild<QMenu *>(QStringLiteral("menuReview"));
    emit review->aboutToShow();
    return w.menuTodayReview->text();
}

// The status line of today's review, empty when it is not on show.
QString statusLine(frmMain &w)
{
    w.ShowStudentStatus();
    return w.reviewtext->isVisibleTo(&w) ? w.reviewtext->text() : QString();
}

QStringList column(const conTodayReview *review, int c)
{
    QStringList out;
    const QAbstractItemModel *m = review->table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, c).data().toString());
    return out;
}

QStringList currentEnglish()
{
    QStringList out;
    for (const WordRecord &w : session().CurrentWords)
        out.append(w.English.trimmed());
    return out;
}

QString query(const QString &path, const char *sql)
{
    SqlDatabase db;
    if (!db.open(path))
        return QStringLiteral("<cannot open>");
    SqlStatement q = db.prepare(sql);
    if (!q.isValid())
        return QStringLiteral("<error: %1>").arg(db.lastMessage());
    QStringList rows;
    while (q.step() == SQLITE_ROW)
        rows.append(q.textAt(0));
    return rows.join(QLatin1Char('|'));
}

void nextDay(TestEnvironment &env, frmMain &w)
{
    env.clock.utcDay = env.clock.utcDay.addDays(1);
    w.reviewDayTimer_Timer();
}

} // namespace

class tst_todayreview : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void menuItems()
    {
        TestEnvironment env;
        frmMain w;
        QStringList items;
        for (QAction *a : w.findChild<QMenu *>(QStringLiteral("menuReview"))->actions())
            items.append(a->text());
        QCOMPARE(items, (QStringList{"错词本...", "今日复习...", "复习设置...", "学习统计..."}));
        // Like every command, they need a student.
        trigger(w, "menuTodayReview");
        trigger(w, "menuReviewSettings");
        QCOMPARE(env.messages.texts(), QStringList(2, "  请先登记学员姓名后再进行选择课程,以便保留您的学习记录!  "));
        QVERIFY(!QFile::exists(env.path("study.db")));
    }

    // Three words wrong and two right in 填空题测试; the next day the three
    // are due, the earliest mistake first, and each answer takes one off the
    // count in the status line and the menu.
    void theWordsAnsweredWrongComeBackTheNextDay()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showWindow(w);
        w.ShowStudentStatus();
        QStringList statusBefore;
        for (QLabel *line : w.ShowText)
            statusBefore.append(line->text());

        // Nothing answered yet: nothing scheduled, and no record made by looking.
        trigger(w, "menuTodayReview");
        QCOMPARE(env.messages.texts(), QStringList{"  今天没有要复习的词。答过的词才会排进复习。  "});
        QVERIFY(!QFile::exists(env.path("study.db")));
        QCOMPARE(statusLine(w), QString());
        env.messages.clear();

        trigger(w, "menuEachIn");
        conEachType *t = w.conEachType1;
        QStringList wrong, right;
        for (int p = 1; p <= 5; ++p)
            (p % 2 ? wrong : right).append(answerWord(env, t, p % 2 == 1));
        QCOMPARE(wrong.size(), 3);
        // A word first met today and answered wrong is due from tomorrow.
        QCOMPARE(statusLine(w), QString());
        QCOMPARE(menuText(w), QStringLiteral("今日复习..."));

        nextDay(env, w);
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 3 词"));
        QVERIFY(w.reviewtext->y() > w.ShowText[4]->y());
        QStringList statusAfter;
        for (QLabel *line : w.ShowText)
            statusAfter.append(line->text());
        QCOMPARE(statusAfter, statusBefore);
        QCOMPARE(menuText(w), QStringLiteral("今日复习 (3)..."));

        trigger(w, "menuTodayReview");
        conTodayReview *review = w.conTodayReview1;
        QVERIFY(review->isVisible());
        QCOMPARE(column(review, ReviewTableModel::English), wrong);
        QStringList meanings;
        for (const QString &e : std::as_const(wrong))
            meanings.append(QStringLiteral("义") + e.mid(1));
        QCOMPARE(column(review, ReviewTableModel::Chinese), meanings);
        QCOMPARE(column(review, ReviewTableModel::Due), QStringList(3, QStringLiteral("逾期 1 天")));
        QCOMPARE(review->title.titletext[2]->text(), QStringLiteral("共 3 词"));
        QVERIFY(review->Command1->isEnabled());
        QVERIFY(!review->Command2->isEnabled()); // choice needs four words

        // F5: type-in on the three, in the list's order.
        QTest::keyClick(review->table, Qt::Key_F5);
        QTRY_VERIFY(t->isVisible());
        QCOMPARE(currentEnglish(), wrong);
        QCOMPARE(answerWord(env, t, false), wrong[0]);
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 2 词"));
        QCOMPARE(menuText(w), QStringLiteral("今日复习 (2)..."));

        // What was answered leaves the list; the rest stays in order.
        trigger(w, "menuTodayReview");
        QCOMPARE(column(review, ReviewTableModel::English), wrong.mid(1));
        click(review, "Command1");
        QCOMPARE(answerWord(env, t, true), wrong[1]);
        QCOMPARE(answerWord(env, t, false), wrong[2]);
        QCOMPARE(statusLine(w), QString());
        QCOMPARE(menuText(w), QStringLiteral("今日复习..."));
        trigger(w, "menuTodayReview");
        const QStringList texts = env.messages.texts();
        QVERIFY2(texts.size() == 1, qPrintable(texts.join('/')));
        const QRegularExpression nothing(QStringLiteral("^  今天没有要复习的词。下一个词在(\\d+)月(\\d+)日到期。  $"));
        const QRegularExpressionMatch m = nothing.match(texts[0]);
        QVERIFY2(m.hasMatch(), qPrintable(texts[0]));
        const QDate next(2026, m.captured(1).toInt(), m.captured(2).toInt());
        QVERIFY(next > QDate(2026, 3, 3));
        QVERIFY(next < QDate(2026, 3, 30));
        QVERIFY(t->isVisible()); // the mode on show stays

        // The right answers of the first day are due by then too.
        env.clock.utcDay = next.addDays(1);
        QVERIFY(statusLine(w).startsWith(QStringLiteral("今日复习 ")));
    }

    // Words from two books holding the same English: each shows and is
    // practised with its own book's meaning, the answers go to their books,
    // and one practice takes one word of each English.
    void wordsOfSeveralBooks()
    {
        TestEnvironment env;
        prepare(env, true);
        frmMain w;
        showWindow(w);
        trigger(w, "menuType"); // 逐词过关(填空): w1.. in order
        for (int p = 1; p <= 4; ++p)
            answerWord(env, w.conEachType1, true);
        session().CurrentStudent.BookFile = QStringLiteral("e02.lib");
        QVERIFY(LoadSectionWords());
        trigger(w, "menuType");
        for (int p = 1; p <= 4; ++p)
            answerWord(env, w.conEachType1, true);

        nextDay(env, w);
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 8 词"));
        trigger(w, "menuTodayReview");
        conTodayReview *review = w.conTodayReview1;
        const QStringList four = {"w1", "w2", "w3", "w4"};
        QCOMPARE(column(review, ReviewTableModel::English), four + four);
        QCOMPARE(column(review, ReviewTableModel::Chinese),
                 (QStringList{"义1", "义2", "义3", "义4", "乙义1", "乙义2", "乙义3", "乙义4"}));
        QCOMPARE(column(review, ReviewTableModel::Book), QStringList(4, "初中英语") + QStringList(4, "高中英语"));

        // Choice on the first book's four.
        QVERIFY(review->Command2->isEnabled());
        QTest::keyClick(review->table, Qt::Key_F6);
        conEachOption *o = w.conEachOption1;
        QTRY_VERIFY(o->isVisible());
        QCOMPARE(currentEnglish(), four);
        QCOMPARE(session().CurrentWords[0].Chinese.trimmed(), QStringLiteral("义1"));
        for (int q = 1; q <= 4; ++q)
            o->selectimg_Click(o->run().current().Answer - 1);
        const QString db = env.path("study.db");
        QCOMPARE(query(db, "SELECT group_concat(book, ',') FROM (SELECT book FROM answers WHERE mode = 'choice-en' "
                           "ORDER BY id)"),
                 QStringLiteral("e01.lib,e01.lib,e01.lib,e01.lib"));

        trigger(w, "menuTodayReview");
        QCOMPARE(column(review, ReviewTableModel::Chinese), (QStringList{"乙义1", "乙义2", "乙义3", "乙义4"}));
        click(review, "Command1");
        conEachType *t = w.conEachType1;
        QCOMPARE(session().CurrentWords[0].Chinese.trimmed(), QStringLiteral("乙义1"));
        answerWord(env, t, false);
        QCOMPARE(query(db, "SELECT book FROM answers ORDER BY id DESC LIMIT 1"), QStringLiteral("e02.lib"));
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 3 词"));
    }

    // 复习设置: the cap kept per student; today's review never shows more.
    void dailyCapFromTheSettings()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showWindow(w);
        trigger(w, "menuType");
        for (int p = 1; p <= 25; ++p)
            answerWord(env, w.conEachType1, true);
        nextDay(env, w);
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 25 词"));

        env.dialogs.then([](QDialog *d) {
            auto *dialog = qobject_cast<frmReviewSettings *>(d);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("复习设置"));
            QCOMPARE(dialog->dailycap->value(), 100);
            QCOMPARE(dialog->focusWidget(), dialog->dailycap);
            QTest::keyClick(dialog->dailycap, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->dailycap, QStringLiteral("7"));
            QTest::keyClick(dialog->dailycap, Qt::Key_Return); // 确定, with the cap brought within
        });
        trigger(w, "menuReviewSettings");
        QCOMPARE(env.dialogs.seen, QStringList{"frmReviewSettings"});
        QCOMPARE(statusLine(w), QStringLiteral("今日复习 20 词"));
        trigger(w, "menuTodayReview");
        QCOMPARE(w.conTodayReview1->model->rowCount(), 20);
        QCOMPARE(w.conTodayReview1->infotext->text(), QStringLiteral("每日上限 20 词"));

        // From the review window (F7), cancelled: nothing changes.
        env.dialogs.then([](QDialog *d) {
            auto *dialog = qobject_cast<frmReviewSettings *>(d);
            QCOMPARE(dialog->dailycap->value(), 20);
            dialog->dailycap->setValue(300);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        showWindow(w); // active again after the dialog
        QTest::keyClick(w.conTodayReview1->table, Qt::Key_F7);
        QCOMPARE(env.dialogs.seen.size(), 2);
        QCOMPARE(w.conTodayReview1->model->rowCount(), 20);
        QCOMPARE(query(env.path("study.db"), "SELECT student || ',' || key || ',' || value FROM settings"),
                 QStringLiteral("小明,review.daily_cap,20"));
    }
};

int main(int argc, char **argv)
{
    // Study days are the computer's local days: these tests keep Shanghai's.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QApplication app(argc, argv);
    tst_todayreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_todayreview.moc"
