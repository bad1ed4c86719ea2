/*
 * Drives the main window frmMain through its menus, dialogs and intro animation, and checks the
 * status lines, message boxes and modes that result. Most tests make a TestEnvironment, write a
 * catalogue and libraries with writeBooks, and only then construct the window, which reads the
 * loaded catalogue. A dialog is answered by a callback queued with env.dialogs.then before the
 * command that opens it. The names of the dialogs shown collect in env.dialogs.seen, and message
 * boxes collect in env.messages. The window and the test share session(), and FakeMode objects
 * added to w.modes count how often a command disables them.
 */
#include "core/frmMain.h"
#include "core/intro.h"
#include "data/students.h"
#include "kit/help.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"
#include "platform/realservices.h"
#include "study/conWordsView.h"
#include "tests/testsupport/testsupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// This is the warning that each student command gives while no student is registered, framed by
// two blanks on each side.
const QString RegisterFirst = QStringLiteral("  请先登记学员姓名后再进行选择课程,以便保留您的学习记录!  ");

// A mode control that records how it is driven.
class FakeMode : public ModeControl
{
public:
    using ModeControl::ModeControl;
    // Counts DisableData calls. sectionCommand disables every mode in w.modes before it shows one,
    // so the count shows whether a command got that far.
    int disabled = 0;
    void DisableData() override { ++disabled; }
};

QString padded(const QString &text, int width)
{
    // Pads text with spaces up to width. The status lines use width 20 for the name and 40 for the
    // course title.
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QAction *action(frmMain &w, const QString &name)
{
    // Finds a menu action by its object name. The tests trigger it directly instead of opening the
    // menu.
    return w.findChild<QAction *>(name);
}

QStringList statusLines(frmMain &w)
{
    // Returns the five caption labels' texts in order. The same labels show the intro proverbs
    // and, once a student is loaded, the status.
    QStringList out;
    for (QLabel *l : w.ShowText)
        out.append(l->text());
    return out;
}

// Two books: 60 words (3 sections, the last of 10) and 200 words (8 sections).
void writeBooks(TestEnvironment &env, float version = 2.0f)
{
    // The number after each file is its word count. With 25 words a section, 60 words make
    // sections of 25, 25 and 10. The version parameter becomes the window's version label.
    writeCatalog(env.path(QStringLiteral("e00.lib")),
                 {{QStringLiteral("基础英语"), QStringLiteral("e01.lib"), 60},
                  {QStringLiteral("高级词汇"), QStringLiteral("e02.lib"), 200}},
                 1, version);
    writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("基础英语"), numberedWords(60), 1);
    writeLibrary(env.path(QStringLiteral("e02.lib")), QStringLiteral("高级词汇"),
                 numberedWords(200, QStringLiteral("v")), 1);
    // QVERIFY inside a helper returns only from the helper, so a failed load is logged but the
    // calling test goes on.
    QVERIFY(LoadCatalog());
}

void registerStudent(frmMain &w, TestEnvironment &env, const QString &name, int bookRow)
{
    // The callback has to be queued before the trigger because the login dialog opens during
    // trigger(). It fills in the name, picks the book row and presses OK.
    env.dialogs.then([name, bookRow](QDialog *d) {
        child<QLineEdit>(d, "username")->setText(name);
        child<QListWidget>(d, "List1")->setCurrentRow(bookRow);
        click(d, "btnOk");
    });
    action(w, QStringLiteral("menuNew"))->trigger();
}

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and fails it if the test left a window open.
    void cleanup() { verifyNoWindowLeftOpen(); }

    void windowStandsAtItsFixedSize()
    {
        TestEnvironment env;
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("稳拿下晓英堂"));
        // The frame size is fixed at 548×418. QTRY waits because the window system applies the
        // resize, and its undoing, after a delay.
        QCOMPARE(w.frameGeometry().size(), QSize(548, 418));
        w.resize(700, 600);
        QTRY_COMPARE(w.frameGeometry().size(), QSize(548, 418));
        QCOMPARE(w.Picture1->geometry(), QRect(0, 0, 548, 418));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Building and showing the window plays s00.lib exactly once, with 1 as its second value.
        QCOMPARE(env.sound.played, (QList<QPair<QString, int>>{{QStringLiteral("s00.lib"), 1}}));
    }

    void menusHoldEveryItemInOrder()
    {
        TestEnvironment env;
        frmMain w;
        QStringList menus;
        for (QAction *top : w.menuBar()->actions()) {
            QStringList items;
            for (QAction *a : top->menu()->actions())
                items.append(a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
            menus.append(top->menu()->objectName() + QLatin1Char('=') + top->text() + QLatin1String(": ") +
                         items.join(QLatin1String(" | ")));
        }
        const QStringList expected{
            QStringLiteral("menuUsers=学员登记  : menuNew=新学员课程登记... | menuOld=老学员课程载入... | - | "
                           "menuExit=退出系统"),
            QStringLiteral("menuClass=课程学习  : menuSelect=课程选择... | - | menuView=课程词汇初记... | "
                           "menuType=逐词过关(填空) | menuEachSelect1=逐词过关(选择) | menuListenType=听写单词 | "
                           "menuListenSel=听写选择"),
            QStringLiteral("menuTest=单元测试  : menuEachEye=挑战眼力测试 | menuMemory=挑战记忆测试 | "
                           "menuSpeed=反映速度测试 | menuEachIn=填空题测试 | menuEachSelect=选择题测试 | "
                           "menuEachListenType=听写过关 | menuEachListenSel=听写选择"),
            QStringLiteral("menuAll=总体测试  : menuTestWordsSelect=选择测试词库... | - | menuAllType=填空题 | "
                           "menuAllSelect=选择题 | menuAllListenType=听写单词 | menuAllListenSel=听力选择 | "
                           "menuAllEye=挑战眼力题 | menuAllMemory=挑战记忆题 | menuAllSpeed=反映速度题"),
            QStringLiteral("menuReview=复习  : menuMistakes=错词本... | menuTodayReview=今日复习... | "
                           "menuReviewSettings=复习设置... | menuStatistics=学习统计..."),
            QStringLiteral(
                "menuTools=辅助工具  : menuToolsZi=自定义疑难词库修改... | menuToolDict=晓英堂词汇字典 | - | "
                "menuToolImport=导入词表... | menuToolExport=导出词表... | menuToolPrint=打印默写纸..."),
            QStringLiteral("menuHelp=帮助信息  : menuHelpHelp=帮助... | - | menuAbout=关于..."),
        };
        QCOMPARE(menus, expected);
    }

    void versionLabel_data()
    {
        QTest::addColumn<float>("version");
        QTest::addColumn<QString>("text");
        // version is a float, and 2.1f is not exactly 2.1. The label must therefore use the
        // shortest form that reads back as the same float, not a fixed number of digits.
        QTest::addRow("2") << 2.0f << QStringLiteral("版本2");
        QTest::addRow("2.5") << 2.5f << QStringLiteral("版本2.5");
        QTest::addRow("2.1, shortest form") << 2.1f << QStringLiteral("版本2.1");
    }
    void versionLabel()
    {
        QFETCH(float, version);
        QFETCH(QString, text);
        TestEnvironment env;
        writeBooks(env, version);
        frmMain w;
        QCOMPARE(w.versiontext->text(), text);
    }

    void introSlidesInLineByLine()
    {
        TestEnvironment env;
        frmMain w;
        // With the timer stopped, the test's own calls are the only ticks, so they can be counted
        // exactly.
        w.Timer1->stop(); // the test gives the ticks
        QCOMPARE(w.IntroTarget, 177);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w.ShowText[i]->x(), 350 + 80 * i);
            QVERIFY(w.ShowText[i]->font().italic());
            QVERIFY(w.Shape1[i]->isHidden());
        }
        w.Timer1->start();
        int ticks = 0;
        bool firstRestedWhileLastMoved = false;
        while (w.introRunning() && ticks < 1000) {
            w.Timer1_Timer();
            ++ticks;
            if (!w.Shape1[0]->isHidden() && w.Shape1[4]->isHidden())
                firstRestedWhileLastMoved = true;
            for (int i = 0; i < 5; ++i) // a line overshoots by at most one step, then rests on the target
                QVERIFY(w.ShowText[i]->x() > w.IntroTarget - w.IntroStep);
        }
        QCOMPARE(ticks, 62); // (670 - 177) / 8 rounded up: the last line ends the intro as it arrives
        QVERIFY(firstRestedWhileLastMoved);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w.ShowText[i]->x(), 177);
            QVERIFY(!w.Shape1[i]->isHidden());
            QVERIFY(!w.ShowText[i]->font().italic());
        }
    }

    void introShowsTwoDifferentProverbs()
    {
        TestEnvironment env;
        for (int run = 0; run < 20; ++run) {
            frmMain w;
            const SessionState &s = session();
            const int first = s.ProverbsEnglish.indexOf(w.ShowText[0]->text());
            const int second = s.ProverbsEnglish.indexOf(w.ShowText[2]->text());
            QVERIFY(first >= 0 && second >= 0);
            QVERIFY(first != second);
            QCOMPARE(w.ShowText[1]->text(), s.ProverbsChinese[first]);
            QCOMPARE(w.ShowText[3]->text(), s.ProverbsChinese[second]);
            QCOMPARE(w.ShowText[4]->text(), QStringLiteral("让我们从现在开始吧!"));
        }
    }

    void proverbTables()
    {
        TestEnvironment env;
        LoadProverbs();
        const SessionState &s = session();
        QCOMPARE(s.ProverbsEnglish.size(), 15);
        QCOMPARE(s.ProverbsChinese.size(), 15);
        QCOMPARE(s.ProverbsEnglish[0], QStringLiteral("A lazy youth,a lousy age."));
        QCOMPARE(s.ProverbsChinese[0], QStringLiteral("少壮不努力,老大徒伤悲."));
        QCOMPARE(s.ProverbsEnglish[6], QStringLiteral("Reading is to the mind what exercise to the body."));
        QCOMPARE(s.ProverbsEnglish[12], QStringLiteral("Persevenrance is the only road to success."));
        QCOMPARE(s.ProverbsChinese[14], QStringLiteral("铸造命运靠自己."));
        // previous = -1 stands for no earlier pick. For each value, 100 draws must stay in 0..14
        // and never repeat the previous index.
        for (int previous = -1; previous < 15; ++previous)
            for (int k = 0; k < 100; ++k) {
                const int r = PickProverb(previous);
                QVERIFY(r >= 0 && r < 15);
                QVERIFY(r != previous);
            }
    }

    void stopIntroPutsLinesAtRest()
    {
        TestEnvironment env;
        frmMain w;
        w.Timer1->stop();
        // Five ticks leave the lines in mid-flight. StopIntro must still put each one on the
        // target, show its shape and drop the italics.
        for (int k = 0; k < 5; ++k)
            w.Timer1_Timer();
        w.StopIntro();
        QVERIFY(!w.introRunning());
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w.ShowText[i]->x(), w.IntroTarget);
            QVERIFY(!w.Shape1[i]->isHidden());
            QVERIFY(!w.ShowText[i]->font().italic());
        }
    }

    // At rest every caption line stays inside the start picture: the longest
    // proverbs and a course title of 40 letters are set smaller rather than
    // cut off at the right edge; a short text afterwards gets the line's own
    // size back.
    void captionLinesFitThePicture()
    {
        TestEnvironment env;
        const QString longTitle = QStringLiteral("Advanced Vocabulary For Business English"); // 40 letters
        writeCatalog(env.path(QStringLiteral("e00.lib")), {{longTitle, QStringLiteral("e01.lib"), 60}}, 0);
        writeLibrary(env.path(QStringLiteral("e01.lib")), longTitle, numberedWords(60), 0);
        QVERIFY(LoadCatalog());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window system fits the window to its outer size when it has
        // seen its frame, which may come after the window is on screen. Only
        // then is the window at rest, and the lines the test's alone.
        QTRY_COMPARE(w.frameGeometry().size(), QSize(548, 418));
        // Stopping the intro here sets each line at rest before the fonts are reset below.
        w.StopIntro();
        // Give the lines the size they were designed with (on a desktop the
        // first resize scales them back to it).
        for (QLabel *l : w.ShowText) {
            QFont f = l->font();
            f.setPointSize(12);
            l->setFont(f);
        }
        // Whichever is narrower, the picture or the client area, is the edge a caption must not
        // cross.
        const int right = qMin(w.Picture1->width(), w.client->width());
        auto fits = [&](QLabel *line) {
            QVERIFY2(line->x() + line->fontMetrics().horizontalAdvance(line->text().trimmed()) <= right,
                     qPrintable(line->text()));
            // A caption may shrink to fit, but never below 7 points.
            QVERIFY(line->font().pointSizeF() >= 7);
        };
        // IntroCaption is the label type whose setCaption refits the font to the text. The check
        // guards the cast before it is used.
        auto *line = qobject_cast<IntroCaption *>(w.ShowText[0]);
        QVERIFY(line);
        // The size given above: the caption the intro stopped at may already
        // be set smaller to fit, depending on which proverb it was.
        const qreal ownSize = 12;
        const SessionState &s = session();
        // Every proverb in both languages goes through the same label, so the longest one is
        // covered whichever it is.
        for (int row = 0; row < ProverbCount; ++row) {
            line->setCaption(s.ProverbsEnglish[row]);
            fits(line);
            line->setCaption(s.ProverbsChinese[row]);
            fits(line);
        }
        line->setCaption(QStringLiteral("快学快忘."));
        // A short text gives back exactly the 12-point size set above, so the shrinking does not
        // stick.
        QCOMPARE(line->font().pointSizeF(), ownSize);

        // The status line then holds the 40-letter title together with a long name, and all five
        // lines must still fit.
        registerStudent(w, env, QStringLiteral("Alexander Hamilton"), 0);
        QVERIFY(w.ShowText[1]->text().contains(longTitle));
        for (QLabel *l : w.ShowText)
            fits(l);
    }

    void commandsNeedAStudent_data()
    {
        QTest::addColumn<QString>("command");
        // Each of these 23 commands is refused without a student. The register, load, exit, help
        // and about items are not among them.
        for (const char *name :
             {"menuSelect",     "menuView",           "menuType",          "menuEachSelect1",     "menuListenType",
              "menuListenSel",  "menuEachEye",        "menuMemory",        "menuSpeed",           "menuEachIn",
              "menuEachSelect", "menuEachListenType", "menuEachListenSel", "menuTestWordsSelect", "menuAllType",
              "menuAllSelect",  "menuAllListenType",  "menuAllListenSel",  "menuAllEye",          "menuAllMemory",
              "menuAllSpeed",   "menuToolsZi",        "menuToolDict"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
    void commandsNeedAStudent()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        // The mode is parented to the client area and added to modes. Its disabled count stays 0,
        // which shows that the refusal comes before any mode is touched.
        auto *mode = new FakeMode(w.client);
        w.modes.append(mode);
        const QStringList before = statusLines(w);
        action(w, command)->trigger();
        QCOMPARE(env.messages.texts(), QStringList{RegisterFirst});
        QCOMPARE(env.messages.shown().first().title, QStringLiteral("警告信息"));
        QVERIFY(env.dialogs.seen.isEmpty());
        QVERIFY(!w.introRunning()); // StopIntro came first
        QVERIFY(w.Picture1->isVisibleTo(&w));
        QCOMPARE(mode->disabled, 0);
        // The refusal leaves the status text as it was.
        QCOMPARE(statusLines(w), before);
    }

    void helpAndAboutNeedNoStudentAndLeaveTheIntroRunning()
    {
        TestEnvironment env;
        // An empty help file in the environment's folder is enough. Help passes its path to the
        // desktop recorder to be opened.
        QFile chm(env.path(QStringLiteral("quillbay.chm")));
        QVERIFY(chm.open(QIODevice::WriteOnly));
        chm.close();
        frmMain w;
        action(w, QStringLiteral("menuHelpHelp"))->trigger();
        action(w, QStringLiteral("menuAbout"))->trigger();
        // Only the help file is opened; About shows its frmAbout dialog instead.
        QCOMPARE(env.desktop.opened.size(), 1);
        QCOMPARE(env.desktop.opened.first().toLocalFile(), env.path(QStringLiteral("quillbay.chm")));
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmAbout")});
        QVERIFY(env.messages.shown().isEmpty());
        QVERIFY(w.introRunning());
    }

    void registeringShowsTheStudentStatus()
    {
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        // The name is given with blanks around it. The status shows it trimmed and padded to 20.
        registerStudent(w, env, QStringLiteral("  张三 "), 0);
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmLogin")});
        QVERIFY(env.messages.shown().isEmpty());
        QVERIFY(!w.introRunning());
        QVERIFY(w.Picture1->isVisibleTo(&w));
        // Row 0 is the 60-word book. It has 3 sections, the student starts in section 1, and
        // sections hold 25 words.
        QCOMPARE(statusLines(w), (QStringList{
                                     QStringLiteral("学员姓名:  ") + padded(QStringLiteral("张三"), 20),
                                     QStringLiteral("所学课程:  ") + padded(QStringLiteral("基础英语"), 40),
                                     QStringLiteral("目前章节:  第 1 节"),
                                     QStringLiteral("课程单词:  60  词"),
                                     QStringLiteral("课程章节:  3节   每节单词:  25"),
                                 }));
        // After the text changes, each label's width follows its new text.
        for (QLabel *l : w.ShowText) // auto-sized to the new texts
            QCOMPARE(l->width(), l->sizeHint().width());

        // With a student every command passes the student check.
        env.messages.clear();
        // After the messages are cleared, a command that was refused without a student now shows
        // no box.
        action(w, QStringLiteral("menuType"))->trigger();
        QVERIFY(env.messages.shown().isEmpty());
    }

    void cancelledRegistrationChangesNothing()
    {
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        const QStringList before = statusLines(w);
        // Command1 closes the login dialog without registering anyone.
        env.dialogs.then([](QDialog *d) { click(d, "Command1"); });
        action(w, QStringLiteral("menuNew"))->trigger();
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmLogin")});
        QVERIFY(!session().studentLoaded());
        QCOMPARE(statusLines(w), before);
        // Cancelling leaves the intro running, as the inline comment notes.
        QVERIFY(w.introRunning()); // the student commands have no StopIntro of their own
    }

    // A stored section the book no longer has, and a book the catalogue no
    // longer lists, still give sensible status lines.
    void loadingAStudentKeepsTheStatusSensible_data()
    {
        QTest::addColumn<QString>("bookFile");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("lines");
        // Section 9 of a 60-word book is brought down to its last section, 3, which holds 10
        // words.
        QTest::addRow("section beyond the book")
            << QStringLiteral("e01.lib") << 9
            << QStringList{QStringLiteral("所学课程:  ") + padded(QStringLiteral("基础英语"), 40),
                           QStringLiteral("目前章节:  第 3 节"), QStringLiteral("课程单词:  60  词"),
                           QStringLiteral("课程章节:  3节   每节单词:  10")};
        // A book not in the catalogue is still read from its own file: 30 words make 2 sections of
        // 25.
        QTest::addRow("book file present but not listed")
            << QStringLiteral("old.lib") << 1
            << QStringList{QStringLiteral("所学课程:  ") + padded(QStringLiteral("旧课本"), 40),
                           QStringLiteral("目前章节:  第 1 节"), QStringLiteral("课程单词:  30  词"),
                           QStringLiteral("课程章节:  2节   每节单词:  25")};
        // The header claims one word more than the file's size holds. The status shows the
        // 1,000,000 words the size allows, and 1,000,000 / 25 gives 40000 sections.
        QTest::addRow("large book file not listed") // only its header is read
            << QStringLiteral("big.lib") << 1
            << QStringList{QStringLiteral("所学课程:  ") + padded(QStringLiteral("大词库"), 40),
                           QStringLiteral("目前章节:  第 1 节"), QStringLiteral("课程单词:  1000000  词"),
                           QStringLiteral("课程章节:  40000节   每节单词:  25")};
        // A missing file gives the title as a notice with the file name, section 1, and zero words
        // and sections.
        QTest::addRow("book file gone")
            << QStringLiteral("gone.lib") << 4
            << QStringList{QStringLiteral("所学课程:  ") +
                               padded(QStringLiteral("(课程已不在课程目录中:gone.lib)"), 40),
                           QStringLiteral("目前章节:  第 1 节"), QStringLiteral("课程单词:  0  词"),
                           QStringLiteral("课程章节:  0节   每节单词:  1")}; // an empty library reads as one blank word
    }
    void loadingAStudentKeepsTheStatusSensible()
    {
        QFETCH(QString, bookFile);
        QFETCH(int, section);
        QFETCH(QStringList, lines);
        TestEnvironment env;
        writeBooks(env);
        writeLibrary(env.path(QStringLiteral("old.lib")), QStringLiteral("旧课本"), numberedWords(30), 1);
        // 60 MB that take no room on the disk; the header claims one word
        // more than the file holds.
        writeLibrary(env.path(QStringLiteral("big.lib")), QStringLiteral("大词库"), {}, 1);
        {
            QFile big(env.path(QStringLiteral("big.lib")));
            QVERIFY(big.open(QIODevice::ReadWrite));
            QVERIFY(big.seek(64));
            QCOMPARE(big.write(QByteArray::fromHex("41420f00")), 4); // 1,000,001
            QVERIFY(big.resize(68 + 60 * 1000000));
        }
        session().CurrentStudent.Name = QStringLiteral("李四");
        session().CurrentStudent.BookFile = bookFile;
        session().CurrentStudent.Section = section;
        // AddStudent stores the student. The session is then reset to a blank record and 25 words,
        // so only the load below can produce these status lines.
        QVERIFY(AddStudent());
        session().CurrentStudent = StudentRecord();
        session().CurrentWordCount = 25;

        frmMain w;
        // In frmLoadUser, row 0 is the stored student and Command1 loads it.
        env.dialogs.then([](QDialog *d) {
            child<QListWidget>(d, "List1")->setCurrentRow(0);
            click(d, "Command1");
        });
        action(w, QStringLiteral("menuOld"))->trigger();
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmLoadUser")});
        // mid(1) skips the name line, which is checked separately on the next line.
        QCOMPARE(statusLines(w).mid(1), lines);
        QCOMPARE(statusLines(w).first(), QStringLiteral("学员姓名:  ") + padded(QStringLiteral("李四"), 20));
    }

    void courseSelectionCancelRestoresBookAndSection_data()
    {
        // closeBox picks between the Command2 button and the dialog's close box. Both must restore
        // the state in the same way.
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("取消") << false;
        QTest::addRow("close box") << true;
    }
    void courseSelectionCancelRestoresBookAndSection()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        registerStudent(w, env, QStringLiteral("王五"), 0);
        // Section 2 is saved, so the stored record differs from the default section and a wrong
        // restore would be visible.
        session().CurrentStudent.Section = 2;
        QVERIFY(SaveStudent());
        const QByteArray file = fileBytes(env.path(StudentFileName));
        const StudentRecord before = session().CurrentStudent;
        const QStringList status = statusLines(w);

        env.dialogs.then([closeBox](QDialog *d) {
            // The dialog changes both the book and the section before it is dismissed, so a
            // restore that missed either one fails.
            child<QListWidget>(d, "bookselect")->setCurrentRow(1);
            child<QScrollBar>(d, "VScroll1")->setValue(5);
            if (closeBox)
                d->close();
            else
                click(d, "Command2");
        });
        action(w, QStringLiteral("menuSelect"))->trigger();
        QCOMPARE(env.dialogs.seen.last(), QStringLiteral("frmClassSelect"));
        QCOMPARE(session().CurrentStudent, before);
        // The student file stays byte for byte as it was saved.
        QCOMPARE(fileBytes(env.path(StudentFileName)), file);
        QCOMPARE(statusLines(w), status);
        // Section 2 of the first book starts at word 26: (2 - 1) × 25 + 1.
        QCOMPARE(session().CurrentWords.first().English.rtrimmed(), QStringLiteral("w26")); // section 2 reloaded
    }

    void courseSelectionConfirmedShowsTheNewCourse()
    {
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        registerStudent(w, env, QStringLiteral("王五"), 0);
        env.dialogs.then([](QDialog *d) {
            child<QListWidget>(d, "bookselect")->setCurrentRow(1);
            child<QScrollBar>(d, "VScroll1")->setValue(8);
            click(d, "Command1");
        });
        action(w, QStringLiteral("menuSelect"))->trigger();
        // The new book has 200 words in 8 sections of 25, and scroll value 8 makes the current
        // section 8.
        QCOMPARE(statusLines(w).mid(1), (QStringList{
                                            QStringLiteral("所学课程:  ") + padded(QStringLiteral("高级词汇"), 40),
                                            QStringLiteral("目前章节:  第 8 节"),
                                            QStringLiteral("课程单词:  200  词"),
                                            QStringLiteral("课程章节:  8节   每节单词:  25"),
                                        }));
        // Section 8 starts at (8 - 1) × 25 + 1 = 176.
        QCOMPARE(session().CurrentWords.first().English.rtrimmed(), QStringLiteral("v176"));
    }

    void firstRangeTestAsksForARange()
    {
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        // Row 1 is the 200-word book.
        registerStudent(w, env, QStringLiteral("赵六"), 1);
        auto *mode = new FakeMode(w.client);
        w.modes.append(mode);
        const QStringList status = statusLines(w);
        const QVector<WordRecord> words = session().CurrentWords;

        // Cancelled: nothing hidden, loaded or chosen; the next command asks again.
        env.dialogs.then([](QDialog *d) { click(d, "Command2"); });
        action(w, QStringLiteral("menuAllType"))->trigger();
        env.dialogs.then([](QDialog *d) { d->close(); });
        action(w, QStringLiteral("menuAllEye"))->trigger();
        QCOMPARE(env.dialogs.seen, (QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmTestSelect"),
                                                QStringLiteral("frmTestSelect")}));
        QVERIFY(session().CurrentTestRange.BookFile.isBlank());
        QCOMPARE(mode->disabled, 0);
        QVERIFY(w.Picture1->isVisibleTo(&w));
        QCOMPARE(statusLines(w), status);
        QCOMPARE(session().CurrentWords, words);
        QVERIFY(env.messages.shown().isEmpty());
    }

    void chosenRangeIsShownAndKept()
    {
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        registerStudent(w, env, QStringLiteral("赵六"), 1);
        env.dialogs.then([](QDialog *d) {
            // The first section is set to 7 and the last to 3. The kept range runs from 3 to 7, so
            // the two are put in order.
            child<QScrollBar>(d, "VScroll2")->setValue(7); // first section
            child<QScrollBar>(d, "VScroll1")->setValue(3); // last section
            click(d, "Command1");
        });
        action(w, QStringLiteral("menuTestWordsSelect"))->trigger();
        const TestRange &range = session().CurrentTestRange;
        QCOMPARE(range.BookFile.rtrimmed(), QStringLiteral("e02.lib"));
        QCOMPARE(range.FromSection, 3);
        QCOMPARE(range.ToSection, 7);
        // The range takes the second and third status lines.
        QCOMPARE(statusLines(w).mid(1, 2), (QStringList{
                                               QStringLiteral("测试词库:  ") + padded(QStringLiteral("高级词汇"), 40),
                                               QStringLiteral("测试章节:  从 3 节 到 7 节"),
                                           }));
        // A range is chosen: range commands no longer ask for one.
        action(w, QStringLiteral("menuAllSelect"))->trigger();
        // The list stays at frmLogin and one frmTestSelect, so the second range command opened no
        // dialog.
        QCOMPARE(env.dialogs.seen.size(), 2);
    }

    // "课程词汇初记..." shows the section in the word view; the custom-library
    // command makes the custom library the current book in memory only. The
    // window is made without its modes: a command makes its mode when it first
    // runs, with the window's base font.
    void wordViewCommands()
    {
        TestEnvironment env;
        writeBooks(env);
        writeLibrary(env.path(QStringLiteral("e99.lib")), QStringLiteral("自定义疑难词库"),
                     numberedWords(3, QStringLiteral("d")), 1);
        QVERIFY(LoadCatalog());
        frmMain w;
        // No mode exists until a command first needs one.
        QVERIFY(w.findChildren<ModeControl *>().isEmpty());
        registerStudent(w, env, QStringLiteral("李四"), 1);
        action(w, QStringLiteral("menuView"))->trigger();
        // menuView creates conWordsView1 as the only mode, registers it in modes, and shows it in
        // the 545×400 area with the picture hidden.
        QCOMPARE(w.findChildren<ModeControl *>(), QList<ModeControl *>{w.conWordsView1.get()});
        QCOMPARE(w.modes, QList<ModeControl *>{w.conWordsView1.get()});
        QCOMPARE(w.conWordsView1->font(), w.font());
        QVERIFY(w.conWordsView1->isVisibleTo(&w));
        QVERIFY(!w.Picture1->isVisibleTo(&w));
        QCOMPARE(w.conWordsView1->geometry(), QRect(0, 0, 545, 400));
        // The student is on the 200-word book in section 1, so the first word is v1.
        QCOMPARE(session().CurrentWords.first().English.rtrimmed(), QStringLiteral("v1"));
        QCOMPARE(child<QLabel>(w.conWordsView1, "titletext_0")->text().trimmed(), QStringLiteral("高级词汇"));

        // menuToolsZi makes e99.lib, with its 3 words, the current book in section 1 and shows it
        // in the same view. The student file keeps e02.lib.
        action(w, QStringLiteral("menuToolsZi"))->trigger();
        QVERIFY(w.conWordsView1->isVisibleTo(&w));
        QCOMPARE(session().CurrentStudent.BookFile.rtrimmed(), QStringLiteral("e99.lib"));
        QCOMPARE(session().CurrentStudent.Section, 1);
        QCOMPARE(session().CurrentWordCount, qint16(3));
        QCOMPARE(child<QLabel>(w.conWordsView1, "titletext_0")->text().trimmed(), QStringLiteral("自定义疑难词库"));
        QVector<StudentRecord> stored;
        QVERIFY(ReadStudents(&stored));
        QCOMPARE(stored.first().BookFile.rtrimmed(), QStringLiteral("e02.lib")); // file untouched

        // From then on the section commands work on the custom library.
        action(w, QStringLiteral("menuView"))->trigger();
        // menuView now loads section 1 of the custom library.
        QCOMPARE(session().CurrentWords.first().English.rtrimmed(), QStringLiteral("d1"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // Alt puts the keyboard in the menu bar also while a mode on show uses
    // the arrow keys: there they move through the menus, not the words.
    void altReachesTheMenusOverAMode()
    {
        TestEnvironment env;
        writeBooks(env);
        QVERIFY(LoadCatalog());
        frmMain w;
        registerStudent(w, env, QStringLiteral("李四"), 1);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(w, QStringLiteral("menuView"))->trigger();
        conWordsView *view = w.conWordsView1;
        // Focus in the view lets the arrow keys reach it. The word shown counts from 1.
        view->Image3->setFocus();
        QCOMPARE(view->currwordtext->text(), QStringLiteral("1"));

        // Alt goes to whichever widget has focus, which here is inside the mode.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        auto *bar = w.menuBar();
        QTRY_COMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), bar->actions().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(bar->activeAction(), bar->actions().at(1));
        // Right moved through the menus, so the word shown did not change.
        QCOMPARE(view->currwordtext->text(), QStringLiteral("1"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::focusWidget() != bar);
        // After Escape leaves the menus, Right reaches the view again and moves to word 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(view->currwordtext->text(), QStringLiteral("2"));
    }

    // The captions glide in at the pace the window was designed for, a tick
    // about every 16 ms: the 62 steps take about a second, also where the
    // timer could tick every millisecond.
    void introGlidesInForAboutASecond()
    {
        TestEnvironment env;
        QElapsedTimer clock;
        clock.start();
        frmMain w;
        // The interval is set no lower than 15 ms, even where timers could tick faster.
        QVERIFY(w.Timer1->interval() >= 15); // however fast the platform's timers are
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.introRunning(), 20000);
        // 62 ticks of at least 15 ms each take at least 930 ms.
        QVERIFY2(clock.elapsed() >= 62 * 15, qPrintable(QString::number(clock.elapsed())));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.ShowText[i]->x(), w.IntroTarget);
    }

    // A course or a range without words starts no run: every study and test
    // command is refused with the main window's text for the words it needs,
    // and no mode shows.
    void commandsOnAnEmptyLibraryAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("refusal");
        // The three refusal texts match the minimums of 4, 15 and 25 words.
        const QString four = QStringLiteral("本节词汇不足四个词,不能进行此项练习!");
        const QString fifteen = QStringLiteral("本节词汇不足15个词,不能进行此项练习!");
        const QString all = QStringLiteral("本节词汇不足25个词,不能进行此项练习!");
        for (const char *c : {"menuType", "menuEachSelect1", "menuListenType", "menuListenSel", "menuSpeed",
                              "menuEachIn", "menuEachSelect", "menuEachListenType", "menuEachListenSel"})
            QTest::addRow("%s", c) << c << false << four;
        QTest::addRow("menuEachEye") << "menuEachEye" << false << all;
        QTest::addRow("menuMemory") << "menuMemory" << false << fifteen;
        for (const char *c : {"menuAllType", "menuAllSelect", "menuAllListenType", "menuAllListenSel", "menuAllSpeed"})
            QTest::addRow("%s", c) << c << true << four;
        QTest::addRow("menuAllEye") << "menuAllEye" << true << all;
        QTest::addRow("menuAllMemory") << "menuAllMemory" << true << fifteen;
    }
    void commandsOnAnEmptyLibraryAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(bool, range);
        QFETCH(QString, refusal);
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        registerStudent(w, env, QStringLiteral("李四"), 0);
        SessionState &s = session();
        // Range commands read CurrentTestRange, and the other commands read the student's book.
        // Pointing either one at e99.lib, which writeBooks leaves without words, makes the command
        // find none.
        if (range) {
            s.CurrentTestRange.BookFile = QStringLiteral("e99.lib");
            s.CurrentTestRange.FromSection = 1;
            s.CurrentTestRange.ToSection = 1;
        } else {
            s.CurrentStudent.BookFile = QStringLiteral("e99.lib");
            s.CurrentStudent.Section = 1;
        }
        action(w, command)->trigger();
        QCOMPARE(env.messages.texts(), QStringList{"  " + refusal + "  "});
        // Each mode that a command created stays hidden after the refusal.
        for (ModeControl *mode : std::as_const(w.modes))
            QVERIFY2(!mode->isVisibleTo(&w), qPrintable(mode->objectName()));
    }

    // A click on the half-shown last line of a book list chooses that line:
    // highlight, counts and the choice kept are the same book's, and the line
    // then comes into full view.
    void halfShownLineClickedIsTheChoice_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addRow("课程选择") << "menuSelect";
        QTest::addRow("选择测试词库") << "menuTestWordsSelect";
    }
    void halfShownLineClickedIsTheChoice()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        QVector<CatalogBook> books;
        // Eight books have 30i + 7 words each (37, 67, … 247), so each row's count tells which
        // book the dialog shows.
        for (int i = 1; i <= 8; ++i) {
            const QString file = QStringLiteral("e%1.lib").arg(i, 2, 10, QLatin1Char('0'));
            books.append({QStringLiteral("第%1本词汇").arg(i), file, 30 * i + 7});
            writeLibrary(env.path(file), books.last().title, numberedWords(30 * i + 7), 1);
        }
        writeCatalog(env.path(QStringLiteral("e00.lib")), books, 1);
        QVERIFY(LoadCatalog());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        registerStudent(w, env, QStringLiteral("李四"), 0);
        int clicked = -1;
        env.dialogs.then([&clicked, &books](QDialog *d) {
            auto *list = child<QListWidget>(d, QStringLiteral("bookselect"));
            QWidget *view = list->viewport();
            // Picks the first row whose top lies inside the viewport, more than 2 pixels above the
            // bottom, while its bottom lies below it, so the row is half shown.
            for (int row = 0; row < list->count() && clicked < 0; ++row) {
                const QRect r = list->visualItemRect(list->item(row));
                if (r.top() < view->height() - 2 && r.bottom() >= view->height())
                    clicked = row;
            }
            // Row 0 is never half shown, so a match must come later in the list.
            QVERIFY(clicked > 0);
            const QRect r = list->visualItemRect(list->item(clicked));
            // The press lands halfway between the row's top and the viewport's bottom, so it falls
            // on the visible part.
            const QPoint at(r.center().x(), (r.top() + view->height()) / 2);
            // A hand that shakes a little while the button is down.
            QTest::mousePress(view, Qt::LeftButton, {}, at);
            // A 2 by 1 pixel move between press and release must still count as a click on the
            // same row.
            QTest::mouseMove(view, at + QPoint(2, 1));
            QTest::mouseRelease(view, Qt::LeftButton, {}, at + QPoint(2, 1));
            QCOMPARE(list->currentRow(), clicked);
            QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(clicked)});
            QCOMPARE(boxText(d, QStringLiteral("totalwords")), QString::number(books[clicked].wordCount));
            // The line chosen comes into full view.
            QTRY_VERIFY(view->rect().contains(list->visualItemRect(list->item(clicked))));
            // A button held down on the top line, the hand then resting by
            // the bottom edge, scrolls nothing.
            QScrollBar *bar = list->verticalScrollBar();
            // With the list at the top, the test presses on the first row, drags to 3 pixels above
            // the bottom and waits. The list must not scroll while the button is held.
            bar->setValue(0);
            const int scrolled = bar->value();
            const QPoint top = list->visualItemRect(list->item(0)).center();
            QTest::mousePress(view, Qt::LeftButton, {}, top);
            const QPoint edge(top.x(), view->height() - 3);
            QTest::mouseMove(view, edge);
            QTest::qWait(600); // several of the auto-scroll timer's steps
            QCOMPARE(bar->value(), scrolled);
            QTest::mouseRelease(view, Qt::LeftButton, {}, edge);
            // Highlight, counts and choice are one line.
            QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->currentItem()});
            QCOMPARE(boxText(d, QStringLiteral("totalwords")), QString::number(books[list->currentRow()].wordCount));
            // Going back to the clicked row before confirming makes the book checked after the
            // trigger the half-shown one.
            list->setCurrentRow(clicked); // back to the line clicked first
            click(d, QStringLiteral("Command1"));
        });
        action(w, command)->trigger();
        QVERIFY(clicked > 0);
        // menuSelect stores the choice as the student's book, and menuTestWordsSelect stores it as
        // the test range's book.
        const Text20 chosen = command == QLatin1String("menuSelect") ? session().CurrentStudent.BookFile
                                                                     : session().CurrentTestRange.BookFile;
        QCOMPARE(chosen.rtrimmed(), books[clicked].fileName);
    }

    void wordCountChecks_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("refusal");
        // The enum is passed through the data table as int and cast back in the test.
        const int none = int(frmMain::CountCheck::None), full = int(frmMain::CountCheck::Full25),
                  fifteen = int(frmMain::CountCheck::AtLeast15), four = int(frmMain::CountCheck::AtLeast4);
        QTest::addRow("20 words, eye") << 20 << full << QStringLiteral("本节词汇不足25个词,不能进行此项练习!");
        QTest::addRow("20 words, memory") << 20 << fifteen << QString();
        QTest::addRow("14 words, memory") << 14 << fifteen << QStringLiteral("本节词汇不足15个词,不能进行此项练习!");
        QTest::addRow("4 words, choice") << 4 << four << QString();
        QTest::addRow("3 words, choice") << 3 << four << QStringLiteral("本节词汇不足四个词,不能进行此项练习!");
        QTest::addRow("3 words, type-in") << 3 << none << QString();
        QTest::addRow("25 words, eye") << 25 << full << QString();
    }
    void wordCountChecks()
    {
        QFETCH(int, words);
        QFETCH(int, check);
        QFETCH(QString, refusal);
        TestEnvironment env;
        writeCatalog(env.path(QStringLiteral("e00.lib")), {{QStringLiteral("短课"), QStringLiteral("e01.lib"), words}},
                     0);
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("短课"), numberedWords(words), 0);
        QVERIFY(LoadCatalog());
        frmMain w;
        registerStudent(w, env, QStringLiteral("孙七"), 0);
        auto *other = new FakeMode(w.client);
        auto *mode = new FakeMode(w.client);
        // Two modes replace the list. The other one must be disabled too and stay hidden.
        w.modes = {other, mode};
        int started = 0;
        // sectionCommand disables every mode, hides the picture and loads the section. It then
        // shows either the refusal or the given mode, and only in the second case does it call the
        // start function once.
        w.sectionCommand(
            mode, [&started] { ++started; }, frmMain::CountCheck(check), false);
        QCOMPARE(other->disabled, 1);
        QCOMPARE(mode->disabled, 1);
        QVERIFY(!w.Picture1->isVisibleTo(&w));
        // The word count is updated even when the command is refused. For example, 14 words is
        // below 15 and is refused, while 20 is enough for 15 but not for 25.
        QCOMPARE(session().CurrentWordCount, qint16(words));
        if (refusal.isEmpty()) {
            QVERIFY(env.messages.shown().isEmpty());
            QCOMPARE(started, 1);
            QVERIFY(mode->isVisibleTo(&w));
            // The mode shown fills the same 545×400 area that the word view uses.
            QCOMPARE(mode->geometry(), QRect(0, 0, 545, 400));
        } else {
            QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("  ") + refusal + QStringLiteral("  ")});
            QCOMPARE(started, 0);
            QVERIFY(!mode->isVisibleTo(&w));
        }
        QVERIFY(!other->isVisibleTo(&w));
    }

    void aBookThatCannotBeLoadedIsReportedAndNotStarted_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::addRow("unreadable book") << false << "无法读取词库文件 e01.lib：没有读取该文件的权限。";
        QTest::addRow("missing book in a read-only folder")
            << true << "无法创建词库文件 e01.lib：没有写入所在文件夹的权限。";
    }
    void aBookThatCannotBeLoadedIsReportedAndNotStarted()
    {
        QFETCH(bool, missing);
        QFETCH(QString, message);
        TestEnvironment env;
        writeBooks(env);
        frmMain w;
        registerStudent(w, env, QStringLiteral("孙七"), 0);
        // In the missing case the book is deleted and the folder is locked, so the book cannot be
        // created again. Otherwise the book file itself is locked for reading.
        if (missing)
            QVERIFY(QFile::remove(env.path(QStringLiteral("e01.lib"))));
        auto *mode = new FakeMode(w.client);
        w.modes = {mode};
        int started = 0;
        {
            PermissionsEnforced asUser;
            ReadOnlyPath locked(missing ? env.folder() : env.path(QStringLiteral("e01.lib")), !missing);
            w.sectionCommand(
                mode, [&started] { ++started; }, frmMain::CountCheck::None, false);
        }
        QCOMPARE(env.messages.texts(), QStringList{"  " + message + "  "});
        // Load failures use the critical icon, unlike the information icon that warnings use.
        QCOMPARE(env.messages.shown().first().icon, MessageBoxRequest::Icon::Critical);
        QCOMPARE(started, 0);
        QVERIFY(!mode->isVisibleTo(&w));
        // In the missing case the book is still absent afterwards.
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("e01.lib"))) || !missing);
    }

    // The program as staged (its skin and books): the skin is applied and the
    // texts fit the window. With QB_SCREENSHOT_DIR set, pictures of the
    // window are saved there (intro at rest, status lines).
    void stagedProgramLooksRight()
    {
        TestEnvironment env;
        // Every staged .lib file except the student file is copied, so the test starts with no
        // stored students.
        for (const QString &name : QDir(QStringLiteral(QB_STAGE_DIR)).entryList({QStringLiteral("*.lib")}))
            if (name != StudentFileName)
                QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/") + name, env.path(name)));
        QVERIFY(LoadCatalog());
        QVERIFY(session().Books.size() > 1);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A non-empty style sheet shows that the skin was applied.
        QVERIFY(!w.styleSheet().isEmpty());
        QTRY_VERIFY(!w.introRunning());
        const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
        auto fits = [&w] {
            for (QLabel *l : w.ShowText)
                QVERIFY2(l->x() + l->fontMetrics().horizontalAdvance(l->text().trimmed()) <= w.client->width(),
                         qPrintable(l->text()));
            // The version label must lie inside the client area, and its text must fit the label's
            // own width.
            QVERIFY(w.versiontext->geometry().right() < w.client->width());
            QVERIFY(w.versiontext->fontMetrics().horizontalAdvance(w.versiontext->text()) <= w.versiontext->width());
        };
        fits();
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(dir + QStringLiteral("/main-intro.png")));
        registerStudent(w, env, QStringLiteral("林晓英"), 0);
        QVERIFY(w.ShowText[1]->text().contains(session().Books[0].Title.trimmed()));
        fits();
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(dir + QStringLiteral("/main-status.png")));
    }

    // A name, a title and a word are shown as they are written, never read
    // as markup.
    void namesTitlesAndWordsShowAsWritten()
    {
        TestEnvironment env;
        const QString title = QStringLiteral("<i>Words</i>");
        writeCatalog(env.path(QStringLiteral("e00.lib")), {{title, QStringLiteral("e01.lib"), 30}}, 0);
        QVector<WordRecord> words = numberedWords(30);
        // The first word's English and Chinese hold tags, as do the title above and the name
        // below.
        words[0] = word(QStringLiteral("<u>under</u>"), {}, QStringLiteral("<b>下</b>"));
        writeLibrary(env.path(QStringLiteral("e01.lib")), title, words, 0);
        QVERIFY(LoadCatalog());
        frmMain w;
        registerStudent(w, env, QStringLiteral("<b>Bo</b>"), 0);
        action(w, QStringLiteral("menuView"))->trigger();
        const QList<QLabel *> labels = {w.ShowText[0], w.ShowText[1], w.conWordsView1->titletext[0],
                                        w.conWordsView1->englishtext, w.conWordsView1->chinesetext};
        for (QLabel *l : labels) {
            // The '<' is still in the text, and the label's size hint is as wide as the full text
            // with its tags.
            QVERIFY2(l->text().contains(QLatin1Char('<')), qPrintable(l->objectName()));
            // Read as markup the text would take only the room of its letters.
            QVERIFY2(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text().trimmed()),
                     qPrintable(l->objectName()));
        }
    }

    // Message boxes belong to the window in front: the dialog while one is
    // open, the main window otherwise, also just after a dialog has closed.
    // So they take the skin and come up centred over that window.
    void messageBoxesSitOverTheWindowInFront()
    {
        TestEnvironment env;
        QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/qbsk.lib"), env.path(QStringLiteral("qbsk.lib"))));
        writeBooks(env);
        QtMessagePresenter boxes(uikit::ownerWindow); // the real boxes; the environment puts its own back
        // The real boxes block until answered, so the timer below answers them.
        services().messages = &boxes;
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Answers the next box shown, noting its owner and where it stood.
        struct Seen
        {
            QString owner; // its object name; the dialog is gone afterwards
            QPoint centre;
            QString text;
        };
        QList<Seen> seen;
        // Every 5 ms the timer looks for a visible modal message box. For each one it records the
        // owner, centre and text, then clicks OK.
        QTimer catcher;
        catcher.setInterval(5);
        connect(&catcher, &QTimer::timeout, &catcher, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const QWidget *owner = box->parentWidget();
            seen.append({owner ? owner->objectName() : QString(), box->frameGeometry().center(), box->text()});
            box->button(QMessageBox::Ok)->click();
        });
        catcher.start();

        env.dialogs.then([](QDialog *d) { click(d, "btnOk"); }); // no name: a warning over the dialog
        action(w, QStringLiteral("menuNew"))->trigger();         // the dialog is cancelled afterwards
        action(w, QStringLiteral("menuType"))->trigger();        // no student: a warning over the window
        // QTRY waits until both boxes have been answered.
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[0].text, QStringLiteral("  请输入新学员名称!  "));
        QCOMPARE(seen[1].text, RegisterFirst);
        QCOMPARE(seen[0].owner, QStringLiteral("frmLogin"));
        QCOMPARE(seen[1].owner, QStringLiteral("frmMain"));
        QVERIFY(!w.styleSheet().isEmpty()); // the box under it takes the skin
        // The second box's centre lies within 40 pixels, in Manhattan distance, of the window's
        // centre.
        QVERIFY((seen[1].centre - w.frameGeometry().center()).manhattanLength() <= 40);
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmLogin")});
    }

    void exitClosesTheWindow()
    {
        TestEnvironment env;
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // menuExit closes the window, so it is no longer visible.
        action(w, QStringLiteral("menuExit"))->trigger();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
