// Type-in practice and dictation, driven through the main window's commands
// as a student uses them: the answer check, the hints, the end of a run, the
// section and course buttons, dictation and the keyboard.
#include "core/frmMain.h"
#include "core/intro.h"
#include "data/students.h"
#include "data/words.h"
#include "practice/conEachType.h"
#include "study/conWordsView.h"
#include "tests/testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Passed unchanged to prepareOneBook by every test through prepare().
constexpr qint32 Variant = 3;

// The exact question shown when a test run ends or 再来 is pressed; the checks compare it with its
// surrounding blanks, so a trimmed text would not match.
const QString AnotherTest = QStringLiteral("  是否开始进行另一次测试?  ");
const QString AskTitle = QStringLiteral("测试询问");

// A book of n words: section 1 opens with the words the checks need, the
// rest are w6, w7, ... with meanings 义6, 义7, ...
QVector<WordRecord> bookWords(int n)
{
    // Index i of the result is word i+1 of the book, so with 25 words to a section, word 26 opens
    // section 2.
    QVector<WordRecord> words = numberedWords(n);
    const QList<QPair<QString, QString>> first{
        {QStringLiteral("apple"), QStringLiteral("n. 苹果")},
        {QStringLiteral("cat"), QStringLiteral("n. 猫")},
        {QStringLiteral("take a dancing class"), QStringLiteral("上舞蹈课")},   // 20 letters fill the field
        {QStringLiteral("extraterritoriality"), QStringLiteral("n. 治外法权")}, // 19
        {QStringLiteral("look at"), QStringLiteral("看")},
    };
    // Bounded by n as well, so a book of fewer than five words keeps only as many of these:
    // bookWords(3) gives apple, cat and take a dancing class.
    for (int i = 0; i < first.size() && i < n; ++i)
        words[i] = word(first[i].first, {}, first[i].second);
    return words;
}

// A program folder with one book of n words and a student at section.
void prepare(TestEnvironment &env, int n, int section)
{
    // Builds the book fresh for each call, so every test starts from the same files and the same
    // student section.
    prepareOneBook(env, QStringLiteral("初中英语"), bookWords(n), Variant, section);
    SessionState &s = session();
    // Sections 1 to 2 of e01.lib are the range that the range commands (menuAllType,
    // menuAllListenType) draw from, which their title reads as 从第 1 节 到 2 节测试.
    s.CurrentTestRange.BookFile = QStringLiteral("e01.lib");
    s.CurrentTestRange.FromSection = 1;
    s.CurrentTestRange.ToSection = 2;
}

// Shows the main window, active, so that keys and focus work as for a user.
void showWindow(frmMain &w)
{
    // A QVERIFY failure here returns only from this helper; the failure is still recorded, but the
    // calling test goes on.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Triggers the main window's action by its object name and hands back the one practice frame, so a
// second command in the same test reuses and restarts the same widget.
conEachType *command(frmMain &w, const char *name)
{
    w.findChild<QAction *>(QLatin1String(name))->trigger();
    return w.conEachType1;
}

// Drops trailing blanks so that comparisons hold whether or not a record pads its English field.
QString english(const WordRecord &w)
{
    return w.English.rtrimmed();
}

QString current(const conEachType *t)
{
    // The English of the word the run is on now.
    return english(t->run().current());
}

// The run's words in the order the student meets them, so shuffled and in-order runs can be told
// apart.
QStringList runWords(const conEachType *t)
{
    QStringList out;
    for (const WordRecord &w : t->run().words())
        out.append(english(w));
    return out;
}

// Types text into the answer box and presses Enter.
void answer(conEachType *t, const QString &text)
{
    // keyClicks sends one key event per character, so the box's own length limit and key handling
    // apply as for a user; Return then submits the box for checking.
    QTest::keyClicks(t->inputenglish, text);
    QTest::keyClick(t->inputenglish, Qt::Key_Return);
}

// Answers the words from the current one to the last one of the run.
void answerToTheEnd(conEachType *t)
{
    // The start position is read once and count() on each pass, so p only counts answers: from
    // position 1 of a 25-word run it gives 25 right answers, the last of which ends the run.
    for (int p = t->run().position(); p <= t->run().count(); ++p)
        answer(t, current(t));
}

QStringList titles(const conEachType *t)
{
    // The three title labels: the book, then the section or the range, then the totals (empty for
    // a range run).
    return {t->title.titletext[0]->text(), t->title.titletext[1]->text(), t->title.titletext[2]->text()};
}

StudentRecord savedStudent()
{
    // Reads the students file back from disk, so the result shows what was saved, not the session;
    // value(0) yields a default record if the file holds no student.
    QVector<StudentRecord> list;
    ReadStudents(&list);
    return list.value(0);
}

// The answer box has the keyboard focus in its window (also while a dialog
// that just closed leaves no window active on the offscreen platform).
bool answerHasFocus(const conEachType *t)
{
    // Asks the frame's own window rather than the application, so focus can be checked while no
    // window is active.
    return t->window()->focusWidget() == t->inputenglish;
}

} // namespace

class tst_eachtype : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and its every data row.
    void cleanup() { verifyNoWindowLeftOpen(); }

    // One row per command: listening commands show 重读 and 中文; the two practice commands show the
    // arrows; test and range commands show 再来; range runs hide the section buttons; every test and
    // range run is shuffled.
    void commandsStartTheirRuns_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::addColumn<TypeRunKind>("kind");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<bool>("again");
        QTest::addColumn<bool>("sections");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("shuffled");
        using K = TypeRunKind;
        QTest::addRow("逐词过关(填空)") << "menuType" << K::InitData << false << true << false << true << false
                                        << false;
        QTest::addRow("听写单词") << "menuListenType" << K::InitListenData << true << true << false << true << false
                                  << false;
        QTest::addRow("填空题测试") << "menuEachIn" << K::InitData1 << false << false << true << true << false << true;
        QTest::addRow("听写过关") << "menuEachListenType" << K::InitListenData1 << true << false << true << true
                                  << false << true;
        QTest::addRow("填空题") << "menuAllType" << K::InitTestData << false << false << true << false << true << true;
        QTest::addRow("总体听写单词") << "menuAllListenType" << K::InitListenTestData << true << false << true << false
                                      << true << true;
    }
    void commandsStartTheirRuns()
    {
        QFETCH(QString, commandName);
        QFETCH(TypeRunKind, kind);
        QFETCH(bool, listening);
        QFETCH(bool, arrows);
        QFETCH(bool, again);
        QFETCH(bool, sections);
        QFETCH(bool, range);
        QFETCH(bool, shuffled);
        TestEnvironment env;
        // 100 words at section 2: four sections of 25, the run holding words 26 to 50.
        prepare(env, 100, 2);
        frmMain w;
        showWindow(w);
        // Cleared after the window is shown, so only what the command itself plays is checked.
        env.sound.played.clear();
        conEachType *t = command(w, qPrintable(commandName));

        QVERIFY(t->isVisible());
        QCOMPARE(t->geometry(), QRect(0, 0, 545, 400));
        QVERIFY(!w.Picture1->isVisible());
        QVERIFY(!w.conWordsView1->isVisible());
        QCOMPARE(t->run().kind(), kind);
        QCOMPARE(t->Image2->isVisible(), arrows);
        QCOMPARE(t->Image3->isVisible(), arrows);
        QCOMPARE(t->Command4->isVisible(), listening); // 重读
        QCOMPARE(t->Command7->isVisible(), listening); // 中文
        QCOMPARE(t->Command6->isVisible(), again);
        QCOMPARE(t->Command2->isVisible(), sections);
        QCOMPARE(t->Command3->isVisible(), sections);
        QVERIFY(t->Command1->isVisible());
        QVERIFY(t->Command5->isVisible());
        // A range run names its range and leaves the totals label empty; a section run names the
        // section and gives the book's totals.
        QCOMPARE(titles(t), range ? (QStringList{"初中英语", "从第 1 节 到 2 节测试", ""})
                                  : (QStringList{"初中英语", "第 2 节  ", "共 4 节 100 词"}));

        // The words: the section in order, shuffled, or a draw from the range.
        QStringList expected; // the words of section 2, or of sections 1 and 2
        // A range run draws from sections 1 and 2, words 1 to 50; a section run holds section 2,
        // words 26 to 50.
        for (int i = range ? 1 : 26; i <= 50; ++i)
            expected.append(english(bookWords(100).at(i - 1)));
        QStringList words = runWords(t);
        QCOMPARE(words.size(), 25);
        // For section runs, expected holds exactly 25 words, so mid(0, 25) is the whole section in
        // order; for a range run it is section 1 in order.
        if (shuffled)
            QVERIFY(words != expected.mid(0, 25));
        else
            QCOMPARE(words, expected);
        // Shuffled or drawn, every word comes from the expected pool and, after removeDuplicates,
        // none appears twice.
        for (const QString &e : words)
            QVERIFY(expected.contains(e));
        words.removeDuplicates();
        QCOMPARE(words.size(), 25);

        QCOMPARE(t->run().position(), 1);
        // The counter reads position/count; the part before the slash is the word now shown.
        QCOMPARE(t->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QVERIFY(t->inputenglish->text().isEmpty());
        QVERIFY(answerHasFocus(t));
        if (listening) {
            // A dictation run starts by playing snone.lib paired with 0 and then speaks the first
            // word once, and keeps the meaning hidden.
            QCOMPARE(env.sound.played.value(0), qMakePair(QStringLiteral("snone.lib"), 0));
            QCOMPARE(env.speech.spoken, QStringList{current(t)});
            QVERIFY(t->chinesetext->text().isEmpty());
        } else {
            QVERIFY(env.sound.played.isEmpty());
            QVERIFY(env.speech.spoken.isEmpty());
            // Practice and typed tests show the meaning in place of speaking the word.
            QCOMPARE(t->chinesetext->text(), t->run().current().Chinese.rtrimmed());
        }
        QVERIFY(env.messages.shown().isEmpty());
    }

    void answerCheck()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuType");
        QCOMPARE(t->chinesetext->text(), QStringLiteral("n. 苹果"));
        env.sound.played.clear();

        // Case counts, so "Apple" is wrong: s02.lib plays, paired with 1, the box empties and the
        // run stays on apple.
        answer(t, QStringLiteral("Apple")); // letter case counts
        QCOMPARE(env.sound.names(), QStringList{"s02.lib"});
        QCOMPARE(env.sound.played.last().second, 1);
        QVERIFY(t->inputenglish->text().isEmpty());
        QCOMPARE(current(t), QStringLiteral("apple"));
        QCOMPARE(t->chinesetext->text(), QStringLiteral("n. 苹果"));

        // Blanks before and after the answer are ignored, so " apple " is right: s01.lib plays and
        // the run moves to word 2.
        answer(t, QStringLiteral(" apple "));
        QCOMPARE(env.sound.names(), (QStringList{"s02.lib", "s01.lib"}));
        QCOMPARE(env.sound.played.last().second, 1);
        QCOMPARE(t->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QCOMPARE(t->chinesetext->text(), QStringLiteral("n. 猫"));
        QVERIFY(t->inputenglish->text().isEmpty());

        // The box takes only twenty characters: "take a dancing class" is exactly 20, so the rest
        // of the typed text is dropped.
        answer(t, QStringLiteral("cat"));
        // Twenty letters fill the box and the field; the whole field is the answer.
        QTest::keyClicks(t->inputenglish, QStringLiteral("take a dancing class and more"));
        QCOMPARE(t->inputenglish->text(), QStringLiteral("take a dancing class"));
        QTest::keyClick(t->inputenglish, Qt::Key_Return);
        QCOMPARE(current(t), QStringLiteral("extraterritoriality"));
        answer(t, QStringLiteral("extraterritoriality"));
        // A doubled blank inside a phrase makes the answer wrong; the run stays on the phrase.
        answer(t, QStringLiteral("look  at")); // a phrase keeps its single blank
        QCOMPARE(current(t), QStringLiteral("look at"));
        answer(t, QStringLiteral("look at"));
        // After the five set words comes the sixth, w6; practice never speaks.
        QCOMPARE(current(t), QStringLiteral("w6"));
        QVERIFY(env.speech.spoken.isEmpty());
        QVERIFY(env.messages.shown().isEmpty());
    }

    void practiceWrapsWithoutAsking()
    {
        TestEnvironment env;
        // With 27 words, sections 1 holds words 1 to 25 and section 2 only w26 and w27.
        prepare(env, 27, 2); // section 2 holds w26 and w27
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuType");
        QCOMPARE(runWords(t), (QStringList{"w26", "w27"}));
        // A practice run goes back to word 1 after its last word with no question asked.
        answerToTheEnd(t);
        QCOMPARE(t->run().position(), 1);
        QCOMPARE(t->chinesetext->text(), QStringLiteral("义26"));
        QVERIFY(env.messages.shown().isEmpty());
        // The back arrow wraps from the first word to the last, and the forward arrow from the
        // last back to the first.
        QTest::mouseClick(t->Image2, Qt::LeftButton); // from word 1 to the last
        QCOMPARE(current(t), QStringLiteral("w27"));
        QCOMPARE(t->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QTest::mouseClick(t->Image3, Qt::LeftButton);
        QCOMPARE(current(t), QStringLiteral("w26"));
        QVERIFY(answerHasFocus(t));
    }

    void testAsksAtTheEnd()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        // A typed test of section 1, shuffled.
        conEachType *t = command(w, "menuEachIn");
        const QStringList first = runWords(t);

        // No: on from word 1, in the same order.
        env.messages.answer(false);
        answerToTheEnd(t);
        QCOMPARE(env.messages.shown().size(), 1);
        const MessageBoxRequest asked = env.messages.shown().first();
        QCOMPARE(asked.title, AskTitle);
        QCOMPARE(asked.text, AnotherTest);
        QCOMPARE(asked.icon, MessageBoxRequest::Icon::Question);
        QVERIFY(asked.yesNo);
        QCOMPARE(t->run().position(), 1);
        QCOMPARE(runWords(t), first);
        QCOMPARE(t->chinesetext->text(), t->run().current().Chinese.rtrimmed());

        // Yes: the section shuffled again, from its first word.
        env.messages.answer(true);
        answerToTheEnd(t);
        QCOMPARE(env.messages.shown().size(), 2);
        QCOMPARE(t->run().kind(), TypeRunKind::InitData1);
        QCOMPARE(t->run().position(), 1);
        const QStringList second = runWords(t);
        // A new shuffle of the same words: the order differs, the sorted lists match.
        QVERIFY(second != first);
        QStringList a = first, b = second;
        a.sort();
        b.sort();
        QCOMPARE(a, b);

        // 再来 asks the same question at any word.
        answer(t, current(t));
        env.messages.answer(false);
        QTest::mouseClick(t->Command6, Qt::LeftButton);
        QCOMPARE(env.messages.shown().size(), 3);
        QCOMPARE(env.messages.shown().last().text, AnotherTest);
        QCOMPARE(t->run().position(), 2); // No leaves the run as it is
        QCOMPARE(runWords(t), second);
        QVERIFY(answerHasFocus(t));
    }

    void dictationTestRestartsOnce()
    {
        // Yes at the end of a dictation test: the waiting sound, then the
        // new first word spoken once.
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuEachListenType");
        env.sound.played.clear();
        env.speech.spoken.clear();
        env.messages.answer(true);
        // Twenty-five right answers end the run, and the queued Yes starts it again.
        for (int p = 1; p <= 25; ++p)
            answer(t, current(t));
        QCOMPARE(env.messages.texts(), QStringList{AnotherTest});
        // Right answers play nothing in dictation; the single sound is the one played on restart.
        QCOMPARE(env.sound.names(), QStringList{"snone.lib"}); // no sound marks a right answer
        // The first word was spoken before the lists were cleared, so the 25 are one each for
        // words 2 to 25 after each right answer, plus one for the new first word.
        QCOMPARE(env.speech.spoken.size(), 25);                // words 2..25, then the new word 1
        QCOMPARE(env.speech.spoken.last(), current(t));
        QCOMPARE(t->run().position(), 1);
    }

    void rangeTestDrawsAgain()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuAllType");
        const QStringList first = runWords(t);
        env.messages.answer(true);
        answerToTheEnd(t);
        QCOMPARE(env.messages.texts(), QStringList{AnotherTest});
        QCOMPARE(t->run().kind(), TypeRunKind::InitTestData);
        // Yes makes a new draw of 25 from the same range, so the order differs and the range title
        // stays.
        QVERIFY(runWords(t) != first);
        QCOMPARE(runWords(t).size(), 25);
        QCOMPARE(titles(t).at(1), QStringLiteral("从第 1 节 到 2 节测试"));
    }

    void hints()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuType");
        // apple is answered so that the hints are traced on the three-letter word cat.
        answer(t, QStringLiteral("apple"));
        QCOMPARE(current(t), QStringLiteral("cat"));
        QStringList shown;
        // Each 暗示 click shows one more letter, with the caret at the end and focus kept in the
        // box; after the whole word the next click starts over at one letter.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(t->Command5, Qt::LeftButton);
            shown.append(t->inputenglish->text());
            QCOMPARE(t->inputenglish->cursorPosition(), int(t->inputenglish->text().size()));
            QVERIFY(answerHasFocus(t));
        }
        QCOMPARE(shown, (QStringList{"c", "ca", "cat", "c"}));
        // A key typed between two hints makes the next hint start again at one letter, not
        // continue from the typed text.
        QTest::mouseClick(t->Command5, Qt::LeftButton); // "ca"
        QTest::keyClick(t->inputenglish, Qt::Key_X);    // a key between two hints
        QCOMPARE(t->inputenglish->text(), QStringLiteral("cax"));
        QTest::mouseClick(t->Command5, Qt::LeftButton);
        QCOMPARE(t->inputenglish->text(), QStringLiteral("c"));
        // A hint shown is an answer like a typed one.
        QTest::mouseClick(t->Command5, Qt::LeftButton);
        QTest::mouseClick(t->Command5, Qt::LeftButton);
        QTest::keyClick(t->inputenglish, Qt::Key_Return);
        QCOMPARE(current(t), QStringLiteral("take a dancing class"));

        // A field without a double blank: every hint shows one more character.
        for (int i = 1; i <= 21; ++i)
            QTest::mouseClick(t->Command5, Qt::LeftButton);
        QCOMPARE(t->inputenglish->text(), QStringLiteral("take a dancing class"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    void sectionLimitsWarnAndChangeNothing_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("warning");
        // 上节 (Command2) in the first section and 下节 (Command3) in the last section of the 100-word
        // book, each with its question and its warning.
        QTest::addRow("上节 in section 1") << 1 << "Command2"
                                           << "  是否要载入本书上一节单词学习?  "
                                           << "  这已经是本书第一节了,万事开头难!  ";
        QTest::addRow("下节 in the last section") << 4 << "Command3"
                                                  << "  是否要载入本书下一节新单词学习?  "
                                                  << "  第4节已经是本书最后一节了,恭喜您已经学完本书!  ";
    }
    void sectionLimitsWarnAndChangeNothing()
    {
        QFETCH(int, section);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(QString, warning);
        TestEnvironment env;
        prepare(env, 100, section);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuEachIn");
        // One right answer leaves the run on word 2, so an unchanged run can be told from a
        // restart.
        answer(t, current(t));
        const QStringList words = runWords(t);
        // The raw bytes of the student file, kept to prove that nothing is written.
        const QByteArray studentFile = fileBytes(env.path(StudentFileName));

        // No to the question ends there, without the warning.
        env.messages.answer(false); // No: not even the warning
        click(t, button);
        QCOMPARE(env.messages.texts(), QStringList{question});
        // Yes asks the question again and then warns, under the title 警告信息; the section, the file,
        // the words and the position all stay as they were.
        env.messages.answer(true);
        click(t, button);
        QCOMPARE(env.messages.texts(), (QStringList{question, question, warning}));
        QCOMPARE(env.messages.shown().last().title, QStringLiteral("警告信息"));
        QCOMPARE(session().CurrentStudent.Section, section);
        QCOMPARE(fileBytes(env.path(StudentFileName)), studentFile);
        QCOMPARE(runWords(t), words);
        QCOMPARE(t->run().position(), 2);
        QVERIFY(answerHasFocus(t));
    }

    void sectionButtonsLoadAndRestart()
    {
        TestEnvironment env;
        // 76 words: sections 1 to 3 hold 25 each and section 4 only w76.
        prepare(env, 76, 3); // section 4 holds the one word w76
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuEachIn");
        answer(t, current(t));

        env.messages.answer(true);
        // Yes to 下节 moves the student to section 4 in the session and in the saved file, and
        // restarts the same kind of run on the new section.
        click(t, "Command3"); // 下节
        QCOMPARE(env.messages.shown().size(), 1);
        // Emptied so that the later message checks count from here.
        env.messages.clear();
        QCOMPARE(session().CurrentStudent.Section, 4);
        QCOMPARE(savedStudent().Section, 4);
        QCOMPARE(t->run().kind(), TypeRunKind::InitData1);
        QCOMPARE(runWords(t), QStringList{"w76"});
        QCOMPARE(titles(t), (QStringList{"初中英语", "第 4 节  ", "共 4 节 76 词"}));
        QVERIFY(answerHasFocus(t));

        // A section of one word: each right answer ends the test.
        env.messages.answer(false);
        // With one word, the first right answer ends the run and asks; No keeps the run on w76,
        // where hints still work.
        answer(t, QStringLiteral("w76"));
        QCOMPARE(env.messages.texts(), QStringList{AnotherTest});
        QCOMPARE(current(t), QStringLiteral("w76"));
        QTest::mouseClick(t->Command5, Qt::LeftButton);
        QCOMPARE(t->inputenglish->text(), QStringLiteral("w"));

        env.messages.answer(true);
        // 上节 goes back to section 3, saves it, and starts a new shuffled run of w51 to w75 at word
        // 1.
        click(t, "Command2"); // 上节
        QCOMPARE(env.messages.shown().size(), 2);
        QCOMPARE(savedStudent().Section, 3);
        QStringList words = runWords(t);
        QCOMPARE(words.size(), 25);
        // Only checks that the first two words are not both in their book order.
        QVERIFY(words.first() != QStringLiteral("w51") || words.at(1) != QStringLiteral("w52")); // shuffled
        words.sort();
        // All of w51 to w75 have two digits, so text sorting gives book order and w51 comes first.
        QCOMPARE(words.first(), QStringLiteral("w51"));
        QCOMPARE(t->run().position(), 1);
    }

    void fullDiskKeepsTheSection()
    {
        TestEnvironment env;
        prepare(env, 100, 2);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuType");
        answer(t, current(t));
        const QByteArray studentFile = fileBytes(env.path(StudentFileName));
        env.messages.answer(true);
        {
            // Limits file writes only until the end of this block, so the save made by 下节 fails
            // and later file reads work.
            FileSizeLimit full(0);
            click(t, "Command3"); // 下节
        }
        // The question, then a critical error saying the student stays in section 2; nothing is
        // saved and the run stays on w27, word 2 of section 2 in order.
        QCOMPARE(env.messages.shown().size(), 2);
        const MessageBoxRequest error = env.messages.shown().last();
        QCOMPARE(error.icon, MessageBoxRequest::Icon::Critical);
        QVERIFY2(error.text.contains(QStringLiteral("仍停留在第 2 节")), qPrintable(error.text));
        QCOMPARE(session().CurrentStudent.Section, 2);
        QCOMPARE(fileBytes(env.path(StudentFileName)), studentFile);
        QCOMPARE(titles(t).at(1), QStringLiteral("第 2 节  "));
        QCOMPARE(current(t), QStringLiteral("w27"));
        QVERIFY(answerHasFocus(t));
    }

    void courseButton()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuEachIn");
        answer(t, current(t));
        answer(t, current(t));
        const QStringList words = runWords(t);

        // Cancelled: the run goes on unchanged.
        env.dialogs.then([](QDialog *d) { d->close(); });
        click(t, "Command1");
        // seen collects the object names of the dialogs opened; a section run opens
        // frmClassSelect.
        QCOMPARE(env.dialogs.seen, QStringList{"frmClassSelect"});
        QCOMPARE(runWords(t), words);
        QCOMPARE(t->run().position(), 3);
        QCOMPARE(session().CurrentStudent.Section, 1);
        QVERIFY(answerHasFocus(t));

        // Range runs choose the range; confirmed, a new draw starts the run again.
        t = command(w, "menuAllListenType");
        env.dialogs.then([](QDialog *d) {
            // Sets the range to sections 3 and 4, then confirms with the dialog's Command1.
            child<QScrollBar>(d, "VScroll2")->setValue(3); // first section
            child<QScrollBar>(d, "VScroll1")->setValue(4); // last section
            click(d, "Command1");
        });
        click(t, "Command1");
        QCOMPARE(env.dialogs.seen, (QStringList{"frmClassSelect", "frmTestSelect"}));
        QCOMPARE(t->run().kind(), TypeRunKind::InitListenTestData);
        QCOMPARE(titles(t).at(1), QStringLiteral("从第 3 节 到 4 节测试"));
        // Sections 3 and 4 hold w51 to w100; words of section 1 such as apple give 0 from toInt
        // and would fail.
        for (const QString &e : runWords(t))
            QVERIFY2(e.mid(1).toInt() >= 51, qPrintable(e));
        QVERIFY(answerHasFocus(t));
    }

    void dictationShowsNoMeaningUntilAsked_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::addRow("听写单词") << "menuListenType";
        QTest::addRow("听写过关") << "menuEachListenType";
        QTest::addRow("总体听写单词") << "menuAllListenType";
    }
    void dictationShowsNoMeaningUntilAsked()
    {
        QFETCH(QString, commandName);
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, qPrintable(commandName));
        // Dictation speaks the first word once at start and shows no meaning.
        const WordRecord first = t->run().current();
        QCOMPARE(env.speech.spoken, QStringList{english(first)});
        QVERIFY(t->chinesetext->text().isEmpty());

        // 重读 speaks the word again and 中文 shows its meaning; both hand focus back to the box.
        QTest::mouseClick(t->Command4, Qt::LeftButton); // 重读
        QCOMPARE(env.speech.spoken, (QStringList{english(first), english(first)}));
        QVERIFY(answerHasFocus(t));
        QTest::mouseClick(t->Command7, Qt::LeftButton); // 中文
        QCOMPARE(t->chinesetext->text(), first.Chinese.rtrimmed());
        QVERIFY(answerHasFocus(t));

        env.sound.played.clear();
        // A right answer plays no sound, hides the meaning again and speaks the next word, three
        // speeches in all.
        answer(t, english(first));
        QVERIFY(env.sound.played.isEmpty());
        QVERIFY(t->chinesetext->text().isEmpty());
        QCOMPARE(env.speech.spoken.last(), current(t));
        QCOMPARE(env.speech.spoken.size(), 3);
        // A wrong answer plays s02.lib and speaks nothing more.
        answer(t, QStringLiteral("wrong"));
        QCOMPARE(env.sound.names(), QStringList{"s02.lib"});
        QCOMPARE(env.speech.spoken.size(), 3);
    }

    void enterTakesComposingText()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuType");
        // The box asks input methods for Latin letters and no predictions.
        const Qt::InputMethodHints hints = t->inputenglish->inputMethodHints();
        QVERIFY(hints.testFlag(Qt::ImhLatinOnly));
        QVERIFY(hints.testFlag(Qt::ImhNoPredictiveText));

        // "ap" typed, "ple" still composing when Enter comes.
        QTest::keyClicks(t->inputenglish, QStringLiteral("ap"));
        // Preedit text "ple" with no attributes, still being composed, after "ap" has been typed.
        QInputMethodEvent composing(QStringLiteral("ple"), {});
        QCoreApplication::sendEvent(t->inputenglish, &composing);
        // Enter counts the composing text with the typed text, so "apple" is right and s01.lib
        // plays.
        QTest::keyClick(t->inputenglish, Qt::Key_Return);
        QCOMPARE(current(t), QStringLiteral("cat"));
        QCOMPARE(env.sound.names().last(), QStringLiteral("s01.lib"));

        // Composing text that the method then commits itself counts once.
        QInputMethodEvent again(QStringLiteral("ca"), {});
        QCoreApplication::sendEvent(t->inputenglish, &again);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("cat"));
        QCoreApplication::sendEvent(t->inputenglish, &commit);
        QTest::keyClick(t->inputenglish, Qt::Key_Return);
        QCOMPARE(current(t), QStringLiteral("take a dancing class"));
    }

    // A wrong answer is heard (s02.lib) and the box empties, as ever; the
    // attempt stays in sight under the box, struck through, until the next key
    // or the next word, so that a learner without sound sees the slip.
    void wrongAttemptStaysInSight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addRow("逐词过关(填空)") << "menuType";
        QTest::addRow("听写单词") << "menuListenType";
    }
    void wrongAttemptStaysInSight()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        // The global qualifier is needed: the local QString named command hides the helper
        // function.
        conEachType *t = ::command(w, command.toLatin1().constData());
        // Found by object name; it is hidden until a wrong answer.
        auto *wrong = t->findChild<QLabel *>(QStringLiteral("wrongtext"));
        QVERIFY(wrong);
        QVERIFY(!wrong->isVisible());
        env.sound.played.clear();

        // A wrong answer empties the box and stays on the word, while the label shows the attempt
        // struck through.
        answer(t, QStringLiteral("aple"));
        QVERIFY(t->inputenglish->text().isEmpty());
        QCOMPARE(env.sound.names(), QStringList{"s02.lib"});
        QCOMPARE(current(t), QStringLiteral("apple"));
        QVERIFY(wrong->isVisible());
        QCOMPARE(wrong->text(), QStringLiteral("aple"));
        QVERIFY(wrong->font().strikeOut());
        // The label sits below the answer box, inside the frame, and is wide enough for its whole
        // text.
        QVERIFY(wrong->y() >= t->inputenglish->geometry().bottom());
        QVERIFY(t->rect().contains(wrong->geometry()));
        QVERIFY(wrong->width() >= wrong->sizeHint().width());

        // The first key of the next try hides the label.
        QTest::keyClicks(t->inputenglish, QStringLiteral("a")); // the next try begins
        QVERIFY(!wrong->isVisible());
        answer(t, QStringLiteral("pple"));
        QCOMPARE(current(t), QStringLiteral("cat"));
        // A second wrong answer shows the label again, and the right answer that follows hides it
        // as the next word comes.
        answer(t, QStringLiteral("dog"));
        QVERIFY(wrong->isVisible());
        answer(t, QStringLiteral("cat")); // right: the next word shows alone
        QCOMPARE(current(t), QStringLiteral("take a dancing class"));
        QVERIFY(!wrong->isVisible());
        QVERIFY(env.messages.shown().isEmpty());
    }

    // The counter tells the word on show and how many the run has, in the
    // same place, and the text fits it.
    void counterShowsWhereOfHowMany_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // 100 words at section 1 give 25 to a run; 60 words at section 3 give the last section 10
        // words, words 51 to 60.
        QTest::addRow("逐词过关(填空)") << "menuType" << 100 << 1 << "1/25"
                                        << "2/25";
        QTest::addRow("last section of 10") << "menuType" << 60 << 3 << "1/10"
                                            << "2/10";
        QTest::addRow("听写过关") << "menuEachListenType" << 100 << 1 << "1/25"
                                  << "2/25";
        QTest::addRow("填空题") << "menuAllType" << 100 << 1 << "1/25"
                                << "2/25";
    }
    void counterShowsWhereOfHowMany()
    {
        QFETCH(QString, command);
        QFETCH(int, words);
        QFETCH(int, section);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestEnvironment env;
        prepare(env, words, section);
        frmMain w;
        // The window is not shown here; the counter's geometry and text are checked without it.
        conEachType *t = ::command(w, command.toLatin1().constData());
        const QRect place = t->currwordtext->geometry();
        QCOMPARE(t->currwordtext->text(), first);
        answer(t, current(t));
        QCOMPARE(t->currwordtext->text(), second);
        // The counter keeps its centre as its text changes.
        QCOMPARE(t->currwordtext->geometry().center(), place.center());
        // Ensures the widest counter a 25-word run shows, "25/25", fits inside the label.
        QVERIFY(t->currwordtext->fontMetrics().horizontalAdvance(QStringLiteral("25/25")) <
                t->currwordtext->contentsRect().width());
    }

    // 课程 onto a course without words (the empty custom library) is refused
    // in the dialog, which stays open; cancelled, the run goes on unchanged.
    void courseWithoutWordsIsRefused()
    {
        TestEnvironment env;
        prepare(env, 100, 2);
        frmMain w;
        conEachType *t = command(w, "menuType");
        answer(t, current(t));
        const QStringList before = runWords(t);
        // Picks row 1 of bookselect, a course with no words, and confirms; the refusal leaves the
        // dialog open, and Command2 then cancels it.
        env.dialogs.then([&env](QDialog *d) {
            clickLine(d, "bookselect", 1); // 自定义疑难词库, 0 words
            click(d, "Command1");
            QCOMPARE(env.messages.texts(), QStringList{"  本节词汇不足四个词,不能进行此项练习!  "});
            QVERIFY(d->isVisible());
            click(d, "Command2");
        });
        QTest::mouseClick(t->Command1, Qt::LeftButton);
        // Book, section and run are unchanged in the session and in the saved file.
        QCOMPARE(session().CurrentStudent.BookFile.rtrimmed(), QStringLiteral("e01.lib"));
        QCOMPARE(savedStudent().BookFile.rtrimmed(), QStringLiteral("e01.lib"));
        QCOMPARE(session().CurrentStudent.Section, 2);
        QCOMPARE(runWords(t), before);
        QCOMPARE(t->run().position(), 2);
        // isVisibleTo is used because the window itself was never shown.
        QVERIFY(t->isVisibleTo(&w));
    }

    void keyboardOnly()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        showWindow(w);
        conEachType *t = command(w, "menuListenType");
        QVERIFY(answerHasFocus(t));
        env.speech.spoken.clear();

        // F2 gives a hint, F3 replays the word and F4 shows the meaning, each as its button does.
        QTest::keyClick(t->inputenglish, Qt::Key_F2); // 暗示
        QCOMPARE(t->inputenglish->text(), QStringLiteral("a"));
        QTest::keyClick(t->inputenglish, Qt::Key_F3); // 重读
        QCOMPARE(env.speech.spoken, QStringList{"apple"});
        QTest::keyClick(t->inputenglish, Qt::Key_F4); // 中文
        QCOMPARE(t->chinesetext->text(), QStringLiteral("n. 苹果"));

        // With text in the box the arrows move the caret; in an empty box
        // they step through the words.
        QTest::keyClick(t->inputenglish, Qt::Key_Left);
        QCOMPARE(t->inputenglish->cursorPosition(), 0);
        QCOMPARE(t->run().position(), 1);
        // Backspace at caret 0 deletes nothing; Delete then removes the "a", leaving the box
        // empty.
        QTest::keyClick(t->inputenglish, Qt::Key_Backspace); // nothing before the caret
        QTest::keyClick(t->inputenglish, Qt::Key_Delete);
        QVERIFY(t->inputenglish->text().isEmpty());
        // In the empty box, Right steps to the next word and Left steps back; Left from word 1
        // wraps to word 25.
        QTest::keyClick(t->inputenglish, Qt::Key_Right);
        QCOMPARE(current(t), QStringLiteral("cat"));
        QTest::keyClick(t->inputenglish, Qt::Key_Left);
        QCOMPARE(current(t), QStringLiteral("apple"));
        QTest::keyClick(t->inputenglish, Qt::Key_Left);
        QCOMPARE(t->run().position(), 25);

        // The keys are told in the tooltips.
        for (const auto &[control, key] : {std::pair<QWidget *, QString>{t->Command5, "F2"},
                                           {t->Command4, "F3"},
                                           {t->Command7, "F4"},
                                           {t->Image2, QStringLiteral("←")},
                                           {t->Image3, QStringLiteral("→")}})
            QVERIFY2(control->toolTip().contains(key), qPrintable(control->objectName()));

        // Tab reaches every button on show, then comes back to the answer.
        const QStringList chain = tabChain(t->inputenglish);
        QCOMPARE(chain, (QStringList{"inputenglish", "Command2", "Command3", "Command1", "Command5", "Command4",
                                     "Command7", "Image2", "Image3"}));

        // In a typed test neither the arrows nor 重读 are there: their keys do nothing.
        t = command(w, "menuEachIn");
        env.speech.spoken.clear();
        QTest::keyClick(t->inputenglish, Qt::Key_Right);
        QCOMPARE(t->run().position(), 1);
        QTest::keyClick(t->inputenglish, Qt::Key_F3);
        QVERIFY(env.speech.spoken.isEmpty());
        QVERIFY(env.messages.shown().isEmpty());
    }
};

// Builds the application and runs each private slot, once per data row where a table is given.
QTEST_MAIN(tst_eachtype)
#include "tst_eachtype.moc"
