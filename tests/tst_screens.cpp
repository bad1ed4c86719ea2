// Every window with the shipped books and skin: nothing is cut off or falls
// outside its window. With QB_SCREENSHOT_DIR=<folder> a picture of each is
// saved there, for a look by eye:
//   QB_SCREENSHOT_DIR=shots xvfb-run -a build/tests/tst_screens
#include "core/frmMain.h"
#include "data/library.h"
#include "data/random.h"
#include "data/students.h"
#include "data/words.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmClassSelect.h"
#include "dialogs/frmLoadUser.h"
#include "dialogs/frmLogin.h"
#include "dialogs/frmTestSelect.h"
#include "games/cards.h"
#include "games/conEachDrop.h"
#include "games/conEachEye.h"
#include "games/conEachMemory.h"
#include "games/frmDropRule.h"
#include "games/frmEyeRule.h"
#include "games/frmMemRule.h"
#include "practice/conEachOption.h"
#include "practice/conEachType.h"
#include "study/conDict.h"
#include "study/conWordsView.h"
#include "study/frmAddWord.h"
#include "study/frmGenDict.h"
#include "tests/testsupport/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A program folder holding the staged books and skin, two students and a few
// difficult words.
void stageProgram(TestEnvironment &env)
{
    // Each staged book is copied into the fresh program folder except the student file and the
    // custom library; both are made below, by AddStudent and writeLibrary, so that every run
    // starts from the same two students and two words.
    for (const QString &name : QDir(QStringLiteral(QB_STAGE_DIR)).entryList({QStringLiteral("*.lib")}))
        if (name != StudentFileName && name != CustomLibraryFileName)
            QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/") + name, env.path(name)));
    // The catalog is loaded before the custom library is written, because writeLibrary takes
    // session().CatalogInfo.ScrambleVariant from it.
    QVERIFY(LoadCatalog());
    writeLibrary(env.path(CustomLibraryFileName), QStringLiteral("自定义疑难词库"),
                 {word(QStringLiteral("thought"), QStringLiteral("80:t"), QStringLiteral("n. 思想，想法")),
                  word(QStringLiteral("pleasure"), QStringLiteral("'ple=3"), QStringLiteral("n. 愉快，乐事"))},
                 session().CatalogInfo.ScrambleVariant);
    // Loaded again so that the session sees the custom library just written beside the copied
    // books.
    QVERIFY(LoadCatalog());
    // AddStudent takes its data from session().CurrentStudent, so the three fields are set before
    // each call. Later tests use the first student (e04.lib, section 12) and the last (e11.lib,
    // section 200).
    for (const auto &[name, book, section] : {std::tuple{"欧阳晓英", "e04.lib", 12}, {"Tom Smith", "e11.lib", 200}}) {
        session().CurrentStudent.Name = QString::fromUtf8(name);
        session().CurrentStudent.BookFile = QString::fromLatin1(book);
        session().CurrentStudent.Section = section;
        QVERIFY(AddStudent());
    }
}

// Every visible control lies inside its window, and every caption has the
// room its text needs (a title shortened on purpose carries its full text as
// a tool tip). Panes may reach past the window's edge, as the main window's
// start picture and modes do by design; what they hold may not.
QStringList cutOff(QWidget *window)
{
    // Each entry is one readable line; look joins them with "; " into the failure message.
    QStringList problems;
    const QRect inside = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden controls and child windows such as dialogs are not measured here; a dialog is
        // checked when look is given that dialog.
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        // The control's top-left corner mapped into window coordinates, so r and inside are
        // compared in the same space even for deeply nested controls.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // A pane is any control with direct child widgets. It is spared the edge check, but
        // findChildren above is recursive, so every control it holds is still checked on its own.
        const bool pane = !w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
        if (!pane && !inside.contains(r))
            problems << QStringLiteral("%1 outside the window").arg(name);
        QString text;
        // Word-wrapped labels can grow in height instead of width, and a tool tip marks a title
        // that is shortened on purpose, so neither is given a text to measure.
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap() && l->toolTip().isEmpty())
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        text = text.trimmed();
        // Controls with no caption, or with a '<' that marks rich text, skip the width check.
        if (text.isEmpty() || text.contains(QLatin1Char('<')))
            continue;
        // One pixel of slack: a 99 px control with a 100 px size hint passes, a 98 px one fails.
        if (w->width() + 1 < w->sizeHint().width())
            problems << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                            .arg(name, text)
                            .arg(w->sizeHint().width())
                            .arg(w->width());
    }
    return problems;
}

// Shows the window, waits until it is really exposed so that geometry is final, then checks it. A
// failed QVERIFY returns from this helper only, and the calling test goes on to its next step.
void look(QWidget *window, const QString &picture)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList problems = cutOff(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
    // Pictures are saved only when QB_SCREENSHOT_DIR is set; initTestCase has already made that
    // folder.
    if (!dir.isEmpty())
        QVERIFY(window->grab().save(QDir(dir).filePath(picture + QStringLiteral(".png"))));
}

} // namespace

class tst_screens : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function; each window lives on the stack of its test, so by now all of
    // them should have closed.
    void cleanup() { verifyNoWindowLeftOpen(); }

    void initTestCase()
    {
        if (const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR"); !dir.isEmpty())
            QDir().mkpath(dir);
    }

    void dialogs()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.first();
        {
            frmLogin d;
            look(&d, QStringLiteral("frmLogin"));
        }
        {
            frmLoadUser d;
            look(&d, QStringLiteral("frmLoadUser"));
        }
        {
            frmClassSelect d;
            look(&d, QStringLiteral("frmClassSelect"));
        }
        {
            // The range, sections 3 to 9 of e11.lib, is put in the session before the dialog is
            // constructed.
            session().CurrentTestRange.BookFile = QStringLiteral("e11.lib");
            session().CurrentTestRange.FromSection = 3;
            session().CurrentTestRange.ToSection = 9;
            frmTestSelect d;
            look(&d, QStringLiteral("frmTestSelect"));
        }
        {
            frmAddWord d;
            look(&d, QStringLiteral("frmAddWord"));
        }
        {
            frmAbout d;
            look(&d, QStringLiteral("frmAbout"));
        }
        {
            frmDropRule d;
            look(&d, QStringLiteral("frmDropRule"));
        }
        {
            frmEyeRule d;
            look(&d, QStringLiteral("frmEyeRule"));
        }
        {
            frmMemRule d;
            look(&d, QStringLiteral("frmMemRule"));
        }
    }

    void mainWindowAndWordView()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.last(); // GRE, section 200
        frmMain w;
        w.show();
        // The intro is waited out first, so the first picture shows the main window at rest rather
        // than partway through the start animation.
        QTRY_VERIFY(!w.introRunning());
        look(&w, QStringLiteral("main-intro"));
        w.findChild<QAction *>(QStringLiteral("menuView"))->trigger();
        QVERIFY(w.conWordsView1->isVisible());
        look(&w, QStringLiteral("wordview-section"));
        // Afterwards the first word in the session is "thought", the first word written to the
        // custom library in stageProgram, which shows the view now holds that library.
        w.findChild<QAction *>(QStringLiteral("menuToolsZi"))->trigger();
        QCOMPARE(session().CurrentWords.first().English.rtrimmed(), QStringLiteral("thought"));
        look(&w, QStringLiteral("wordview-library"));
        // No message box may have appeared during any of the steps above.
        QVERIFY(env.messages.shown().isEmpty());
    }

    void reactionGameMidGame()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.first();
        frmMain w;
        w.show();
        w.findChild<QAction *>(QStringLiteral("menuSpeed"))->trigger();
        conEachDrop *game = w.conEachDrop1;
        QVERIFY(game->isVisible());
        // The game's timer slot is called forty times directly, so the board advances the same
        // amount on every run, whatever the machine's speed.
        for (int t = 0; t < 40; ++t)
            game->Timer1_Timer();
        QVERIFY(game->game().running());
        look(&w, QStringLiteral("drop-midgame"));
        game->Command1->click();
        look(&w, QStringLiteral("drop-hint"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    void typeInPracticeAndDictation()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.first(); // CET-4, section 12
        frmMain w;
        w.show();
        QTRY_VERIFY(!w.introRunning());
        conEachType *t = w.conEachType1;
        auto command = [&w](const char *name) { w.findChild<QAction *>(QLatin1String(name))->trigger(); };

        command("menuType");
        QVERIFY(t->isVisible());
        // The first three letters of the current word are typed, so the picture shows a half-typed
        // answer.
        QTest::keyClicks(t->inputenglish, t->run().current().English.trimmed().left(3));
        look(&w, QStringLiteral("eachtype-practice"));

        command("menuEachListenType");
        QTest::mouseClick(t->Command7, Qt::LeftButton); // 中文
        look(&w, QStringLiteral("eachtype-dictation"));

        // The range is put in the session before menuAllListenType is triggered.
        session().CurrentTestRange.BookFile = QStringLiteral("e11.lib");
        session().CurrentTestRange.FromSection = 3;
        session().CurrentTestRange.ToSection = 9;
        command("menuAllListenType");
        look(&w, QStringLiteral("eachtype-range-dictation"));

        // A phrase of 20 letters, shown whole by the hints, in the primary
        // school book.
        const QString phrase = QStringLiteral("take a dancing class");
        session().CurrentStudent.BookFile = QStringLiteral("e01.lib");
        session().CurrentStudent.Section = 0;
        for (qint32 section = 1; section <= 33 && !session().CurrentStudent.Section; ++section) {
            LoadedWords loaded;
            QVERIFY(readSectionWords(env.folder(), QStringLiteral("e01.lib"), section,
                                     session().CatalogInfo.ScrambleVariant, &loaded));
            for (const WordRecord &word : loaded.words)
                if (word.English.trimmed() == phrase)
                    session().CurrentStudent.Section = section;
        }
        QVERIFY(session().CurrentStudent.Section > 0);
        command("menuType");
        // Skips word by word until the phrase is the current word.
        while (t->run().current().English.trimmed() != phrase)
            t->Image3_Click();
        // The phrase is 20 characters long, spaces included; after twenty hint clicks the box must
        // hold all of it.
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(t->Command5, Qt::LeftButton); // 暗示
        QCOMPARE(t->inputenglish->text(), phrase);
        look(&w, QStringLiteral("eachtype-20-letters"));

        // Every word of every book fits the answer box, and every meaning its label.
        const int answerRoom = t->inputenglish->width() - 6; // the box's inner margins and caret
        QStringList cut;
        for (const BookEntry &book : session().Books) {
            LibraryFile library;
            QVERIFY(readLibraryFile(env.path(book.FileName.trimmed()), &library));
            for (const WordRecord &record : library.words) {
                // Library records are stored scrambled, so each is unscrambled before its text is
                // measured.
                const WordRecord word = UnscrambleWord(record);
                const QString english = word.English.trimmed();
                const QString chinese = word.Chinese.rtrimmed();
                // English is measured with both ends trimmed, the meaning with only its trailing
                // spaces removed, each in the font of the widget that shows it.
                if (t->inputenglish->fontMetrics().horizontalAdvance(english) > answerRoom)
                    cut << english;
                if (t->chinesetext->fontMetrics().horizontalAdvance(chinese) > t->chinesetext->width())
                    cut << chinese;
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // The choice modes on a book of the shipped program: a question with its
    // marks after a wrong choice, a listening run with the word shown, a
    // range test; and the longest texts a field holds.
    void choiceModes()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.first(); // e04, section 12
        frmMain w;
        w.show();
        QTRY_VERIFY(!w.introRunning());
        conEachOption *m = w.conEachOption1;
        w.findChild<QAction *>(QStringLiteral("menuEachSelect1"))->trigger();
        QVERIFY(m->isVisible());
        look(&w, QStringLiteral("choice-practice"));
        const int answer = m->run().current().Answer;
        QTest::mouseClick(m->selectimg[answer % 4], Qt::LeftButton);
        QVERIFY(m->badimg->isVisible() && m->goodimg->isVisible());
        look(&w, QStringLiteral("choice-wrong"));
        // Twenty-five right answers move the run on before the next picture.
        for (int p = 1; p <= 25; ++p)
            QTest::mouseClick(m->selectimg[m->run().current().Answer - 1], Qt::LeftButton);
        look(&w, QStringLiteral("choice-meaning-prompt"));

        w.findChild<QAction *>(QStringLiteral("menuEachListenSel"))->trigger();
        QTest::mouseClick(m->Command5, Qt::LeftButton); // 暗示
        look(&w, QStringLiteral("choice-listening-test"));

        TestRange &range = session().CurrentTestRange;
        range.BookFile = QStringLiteral("e11.lib");
        range.FromSection = 3;
        range.ToSection = 40;
        w.findChild<QAction *>(QStringLiteral("menuAllSelect"))->trigger();
        look(&w, QStringLiteral("choice-range-test"));

        // Twenty letters and ten Chinese characters, the most a field holds.
        QVector<WordRecord> longWords;
        // Each word is "interdisciplinarity" plus one digit, 20 letters, and each meaning is nine
        // characters plus one of 甲乙丙丁, 10 characters, so all four options differ while each fills
        // its field.
        for (int i = 0; i < 4; ++i)
            longWords << word(QStringLiteral("interdisciplinarity%1").arg(i), QString(),
                              QStringLiteral("跨学科研究的性质特") + QStringLiteral("甲乙丙丁").at(i));
        writeLibrary(env.path(CustomLibraryFileName), QStringLiteral("自定义疑难词库"), longWords,
                     session().CatalogInfo.ScrambleVariant);
        QVERIFY(LoadCatalog());
        // Switches to the custom library just rewritten, then starts a choice run on its four
        // words.
        w.findChild<QAction *>(QStringLiteral("menuToolsZi"))->trigger();
        w.findChild<QAction *>(QStringLiteral("menuEachSelect1"))->trigger();
        QTest::mouseClick(m->selectimg[m->run().current().Answer % 4], Qt::LeftButton);
        look(&w, QStringLiteral("choice-longest-meanings"));
        // Four right answers move the run on, then one wrong choice brings up the marks again for
        // the picture of the longest words.
        for (int p = 1; p <= 4; ++p)
            QTest::mouseClick(m->selectimg[m->run().current().Answer - 1], Qt::LeftButton);
        QTest::mouseClick(m->selectimg[m->run().current().Answer % 4], Qt::LeftButton);
        look(&w, QStringLiteral("choice-longest-words"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // The dictionary: the generation dialog at rest and half-way, and the
    // view with a word found, a word not found and the completion list open.
    void dictionary()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.first();
        const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        conDict *v = w.conDict1;
        // With no dictionary built yet, triggering the command brings up frmGenDict, which the
        // test environment records; the view stays on its generation prompt.
        w.findChild<QAction *>(QStringLiteral("menuToolDict"))->trigger(); // generation cancelled
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmGenDict")});
        QVERIFY(v->gendict->isVisible());
        look(&w, QStringLiteral("dict-none"));
        {
            frmGenDict d(&w);
            look(&d, QStringLiteral("frmGenDict"));
            QPixmap halfWay;
            // Keeps only the first frame grabbed at or past half of the indexing stage;
            // halfWay.isNull() stops later progress reports from overwriting it.
            connect(&d, &frmGenDict::progressShown, &d, [&](DictionaryStage stage, int percent) {
                if (stage == DictionaryStage::Indexing && percent >= 50 && halfWay.isNull())
                    halfWay = d.grab();
            });
            // The click runs the whole generation, so by the next line it has finished and Success
            // can be checked.
            click(&d, QStringLiteral("Command1"));
            QVERIFY(d.Success);
            QVERIFY(!halfWay.isNull());
            if (!dir.isEmpty())
                QVERIFY(halfWay.save(QDir(dir).filePath(QStringLiteral("frmGenDict-progress.png"))));
        }
        // Now that a dictionary exists, the same command shows the view itself.
        w.findChild<QAction *>(QStringLiteral("menuToolDict"))->trigger();
        QVERIFY(v->isVisible());
        look(&w, QStringLiteral("dict-ready"));
        type(v, QStringLiteral("searchtext"), QStringLiteral("thought"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QVERIFY(v->Command1->isVisible());
        look(&w, QStringLiteral("dict-found"));
        // A mixed-case word with one extra letter, so the search finds nothing.
        type(v, QStringLiteral("searchtext"), QStringLiteral("Thoughtx"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        look(&w, QStringLiteral("dict-notfound"));
        // Typing a prefix without Return opens the completion list.
        type(v, QStringLiteral("searchtext"), QStringLiteral("pre"));
        QVERIFY(v->wordlist->isVisible());
        look(&w, QStringLiteral("dict-completions"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // Both games in the middle of play on the GRE book, whose meanings are
    // among the longest: a pair gone, a card picked, and the memory game's
    // pair held face up while its sound plays.
    void games()
    {
        TestEnvironment env;
        stageProgram(env);
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        session().CurrentStudent = students.last(); // GRE, section 200
        frmMain w;
        // Seeded after the window is constructed but before it is shown, so the boards are the
        // same on every run.
        seedRandom(12345); // the window seeds it from the clock: the same boards every run
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(!w.introRunning());
        // Lists the cells that hold word k; each pair game places a word on more than one cell.
        auto cellsOf = [](const PairGameMode *m, int k) {
            QList<int> cells;
            for (int n = 0; n < m->Images.size(); ++n)
                if (m->CellWord(n) == k)
                    cells << n;
            return cells;
        };
        auto click = [](PairGameMode *m, int cell) {
            // Clicks five pixels inside the card's corner, which is surely on the card.
            QTest::mouseClick(m->Images[cell], Qt::LeftButton, {}, QPoint(5, 5));
        };

        w.findChild<QAction *>(QStringLiteral("menuEachEye"))->trigger();
        PairGameMode *eye = w.conEachEye1;
        // Both cells of word 1 are clicked, taking that pair off the board; then one cell of word
        // 2 is picked.
        for (int n : cellsOf(eye, 1))
            click(eye, n);
        click(eye, cellsOf(eye, 2).value(0));
        QTest::keyClick(eye, Qt::Key_Down);
        look(&w, QStringLiteral("eye-midplay"));
        // Every text shows whole on its card.
        for (CardLabel *l : eye->showtext)
            QVERIFY2(l->isHidden() || l->fitted().whole, qPrintable(l->text()));

        w.findChild<QAction *>(QStringLiteral("menuMemory"))->trigger();
        PairGameMode *memory = w.conEachMemory1;
        for (int n : cellsOf(memory, 1))
            click(memory, n);
        const QList<int> held = cellsOf(memory, 2);
        click(memory, held.value(0));
        // The sound hook takes the picture while the matched pair is still face up.
        env.sound.whilePlaying = [&] { look(&w, QStringLiteral("memory-held")); };
        click(memory, held.value(1));
        // The hook is expected to be cleared once it has run, so an empty hook shows the sound did
        // play and the picture was taken.
        QVERIFY(!env.sound.whilePlaying);
        click(memory, cellsOf(memory, 3).value(0));
        look(&w, QStringLiteral("memory-midplay"));
        QVERIFY(env.messages.shown().isEmpty());
    }
};

// QTEST_MAIN, not the GUI-less form of tst_reviewstore, because these tests need a QApplication to
// build and show widgets.
QTEST_MAIN(tst_screens)
#include "tst_screens.moc"
