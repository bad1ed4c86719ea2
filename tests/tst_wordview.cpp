/*
 * Drives conWordsView, the word card, through its two modes: book sections started by InitData and
 * the custom difficult-word library started by InitSelfLibData. Each test builds a TestEnvironment
 * whose sound, speech, message boxes and dialogs record what the view does. It then writes a book,
 * a custom library and one student through prepare, and clicks the view's buttons, arrow pictures
 * and check boxes. Answers to message boxes and scripts for dialogs have to be queued before the
 * click that opens them. Checks cover the labels, the session, the bytes of e99.lib and u00.lib,
 * and what was spoken or played. cleanup then requires that no window was left open.
 */
#include "data/students.h"
#include "data/words.h"
#include "platform/appearance.h"
#include "study/conWordsView.h"
#include "study/frmAddWord.h"
#include "study/phonetic.h"
#include "tests/testsupport/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

constexpr qint32 Variant = 4;

// A program folder with a book of bookWords words, a custom library of
// customWords words and a registered student at the given book and section.
void prepare(TestEnvironment &env, int bookWords, int customWords, const QString &bookFile, int section)
{
    writeLibrary(env.path("e99.lib"), QStringLiteral("疑难词"), numberedWords(customWords, QStringLiteral("d")),
                 Variant);
    prepareOneBook(env, QStringLiteral("初中英语"), numberedWords(bookWords), Variant, section, bookFile);
    // Loading here puts the student's section into the session before any view exists. This lets a
    // test overwrite CurrentWords[0] before InitData shows it.
    LoadSectionWords();
}

// The three title labels hold the library title, "第 n 节  " and the totals "共 s 节 w 词".
QStringList wordTitles(const conWordsView &v)
{
    return {v.titletext[0]->text(), v.titletext[1]->text(), v.titletext[2]->text()};
}

StudentRecord savedStudent()
{
    QVector<StudentRecord> list;
    ReadStudents(&list);
    // value(0) gives a default record when the file reads back empty, so a failed read shows up as
    // a wrong field rather than a crash.
    return list.value(0);
}

} // namespace

class tst_wordview : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, so a dialog or message box still open fails the test that
    // left it.
    void cleanup() { verifyNoWindowLeftOpen(); }

    void sectionModeStart()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 2);
        conWordsView v;
        v.show();
        v.InitData();
        QCOMPARE(env.sound.played, (QList<QPair<QString, int>>{{"snone.lib", 0}}));
        // For section 2 the first word is record 25 × 1 + 1 = 26, which is also the one spoken at
        // start.
        QCOMPARE(wordTitles(v), (QStringList{"初中英语", "第 2 节  ", "共 4 节 100 词"}));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w26"));
        QCOMPARE(v.chinesetext->text().trimmed(), QStringLiteral("义26"));
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        QCOMPARE(env.speech.spoken, QStringList{"w26"});
        for (QWidget *w : std::initializer_list<QWidget *>{v.Command5, v.Command4, v.Command1, v.Command2, v.Command3,
                                                           v.Check1, v.Check2, v.Label1, v.secondtext, v.VScroll1})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        // Command6 and Command7 belong to the custom-library mode and stay hidden while studying a
        // book.
        QVERIFY(!v.Command6->isVisible());
        QVERIFY(!v.Command7->isVisible());
        QVERIFY(v.Check2->isChecked());
        QVERIFY(!v.Check1->isChecked());
        QCOMPARE(v.secondtext->text(), QStringLiteral("5"));
        QCOMPARE(v.Command5->text(), QStringLiteral("重读"));
        QCOMPARE(v.Check1->text(), QStringLiteral("自动翻词"));
    }

    void previousAndNextWrap_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("count");
        QTest::addRow("full section") << 100 << 1 << 25;
        QTest::addRow("short last section") << 60 << 3 << 10;
    }
    void previousAndNextWrap()
    {
        QFETCH(int, bookWords);
        QFETCH(int, section);
        QFETCH(int, count);
        TestEnvironment env;
        prepare(env, bookWords, 0, "e01.lib", section);
        conWordsView v;
        v.show();
        v.InitData();
        // This is the record number of the section's first word. For section 3 it is 25 × 2 + 1 =
        // 51.
        const int first = 25 * (section - 1) + 1;
        // Going back from word 1 wraps to the section's last word, which is 10 in the short
        // section. Going forward from there wraps back to 1.
        QTest::mouseClick(v.Image2, Qt::LeftButton);
        QCOMPARE(v.currwordtext->text(), QString::number(count));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w%1").arg(first + count - 1));
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w%1").arg(first));
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("2"));
        QCOMPARE(session().CurrentStudent.Section, section);
        // The start and each of the three moves speak one word, so four are spoken in all.
        QCOMPARE(env.speech.spoken.size(), 4);
    }

    void automaticFlipping()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 1);
        conWordsView v;
        v.show();
        v.InitData();
        QTest::mouseClick(v.Check1, Qt::LeftButton);
        QVERIFY(v.Timer1->isActive());
        // The timer ticks every second, and the view counts ticks against the five-second
        // interval.
        QCOMPARE(v.Timer1->interval(), 1000);

        QStringList shownAtTick;
        for (int tick = 1; tick <= 15; ++tick) {
            v.Timer1_Timer();
            shownAtTick << v.currwordtext->text();
        }
        // The first flip comes on tick 5 and each later one five ticks after it. Word 4 shows on
        // tick 15, and each flip speaks its word after w1 from the start.
        QCOMPARE(shownAtTick, (QStringList{"1", "1", "1", "1", "2", "2", "2", "2", "2", "3", "3", "3", "3", "3", "4"}));
        QCOMPARE(env.speech.spoken, (QStringList{"w1", "w2", "w3", "w4"}));

        // A manual move keeps the count: the next flip is still five ticks
        // after the last one.
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        // The click moved from word 4 to 5, so the fifth tick after the last flip shows word 6.
        for (int tick = 1; tick <= 5; ++tick)
            v.Timer1_Timer();
        QCOMPARE(v.currwordtext->text(), QStringLiteral("6"));

        // Without 读词 the words flip silently.
        QTest::mouseClick(v.Check2, Qt::LeftButton);
        const int spoken = env.speech.spoken.size();
        for (int tick = 1; tick <= 5; ++tick)
            v.Timer1_Timer();
        // With 读词 off, the fifth tick still flips from 6 to 7, but nothing is added to what was
        // spoken.
        QCOMPARE(v.currwordtext->text(), QStringLiteral("7"));
        QCOMPARE(env.speech.spoken.size(), spoken);
        QTest::mouseClick(v.Command5, Qt::LeftButton); // 重读 too is silent
        QCOMPARE(env.speech.spoken.size(), spoken);

        QTest::mouseClick(v.Check1, Qt::LeftButton);
        QVERIFY(!v.Timer1->isActive());
    }

    void intervalSpinner()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 1);
        conWordsView v;
        v.show();
        v.InitData();
        // The upper arrow lowers the interval, the lower arrow raises it.
        QTest::mouseClick(v.VScroll1, Qt::LeftButton, {}, QPoint(8, 2));
        QCOMPARE(v.flipInterval(), 4);
        QCOMPARE(v.secondtext->text(), QStringLiteral("4"));
        QTest::mouseClick(v.VScroll1, Qt::LeftButton, {}, QPoint(8, v.VScroll1->height() - 3));
        QTest::mouseClick(v.VScroll1, Qt::LeftButton, {}, QPoint(8, v.VScroll1->height() - 3));
        QCOMPARE(v.flipInterval(), 6);
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(v.VScroll1, Qt::LeftButton, {}, QPoint(8, 2));
        // Ten clicks down from 6 stop at 3, and setting 99 gives 60, so the interval stays within
        // 3 to 60.
        QCOMPARE(v.flipInterval(), 3);
        v.VScroll1->setValue(99);
        QCOMPARE(v.flipInterval(), 60);

        // Shortened below the count already reached, the next tick flips.
        v.VScroll1->setValue(10);
        QTest::mouseClick(v.Check1, Qt::LeftButton);
        // At 10 seconds, seven ticks are not enough to flip. Lowering to 3 then makes the count
        // already reached exceed the interval.
        for (int tick = 1; tick <= 7; ++tick)
            v.Timer1_Timer();
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        v.VScroll1->setValue(3);
        v.Timer1_Timer();
        QCOMPARE(v.currwordtext->text(), QStringLiteral("2"));

        // A restart brings back five seconds with flipping off.
        v.DisableData();
        v.InitData();
        QCOMPARE(v.flipInterval(), 5);
        QCOMPARE(v.VScroll1->value(), 5);
        QVERIFY(!v.Check1->isChecked());
        QVERIFY(!v.Timer1->isActive());
    }

    void previousSection_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("sectionAfter");
        // Each row lists every message text expected in order. The question comes first, and
        // section 1 adds a warning after the yes.
        const QString ask = QStringLiteral("  是否要载入本书上一节单词学习?  ");
        QTest::addRow("declined") << false << 3 << QStringList{ask} << 3;
        QTest::addRow("section 1 warns") << true << 1 << QStringList{ask, "  这已经是本书第一节了,万事开头难!  "} << 1;
        QTest::addRow("section 3 goes to 2") << true << 3 << QStringList{ask} << 2;
    }
    void previousSection()
    {
        QFETCH(bool, yes);
        QFETCH(int, section);
        QFETCH(QStringList, texts);
        QFETCH(int, sectionAfter);
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", section);
        // The student file is kept byte for byte, to show that a declined or refused move writes
        // nothing.
        const QByteArray studentFile = fileBytes(env.path("u00.lib"));
        conWordsView v;
        v.show();
        v.InitData();
        // Moving to word 2 first shows whether the view stays where it was (word 2) or restarts at
        // word 1 of the new section.
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        env.messages.answer(yes);
        QTest::mouseClick(v.Command2, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), texts);
        QCOMPARE(env.messages.shown().first().title, QStringLiteral("测试询问"));
        QCOMPARE(session().CurrentStudent.Section, sectionAfter);
        if (sectionAfter == section) {
            QCOMPARE(fileBytes(env.path("u00.lib")), studentFile);
            QCOMPARE(v.currwordtext->text(), QStringLiteral("2"));
        } else {
            QCOMPARE(savedStudent().Section, sectionAfter);
            QCOMPARE(v.titletext[1]->text(), QStringLiteral("第 %1 节  ").arg(sectionAfter));
            QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
            // The new section starts at record 25 × (section − 1) + 1, which is w26 for section 2.
            QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w%1").arg(25 * (sectionAfter - 1) + 1));
        }
    }

    void nextSection_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("warning");
        // A 100-word book has 100 / 25 = 4 sections, so section 4 is the last and only a warning
        // follows the question.
        QTest::addRow("last of a 100-word book") << 100 << 4 << "  第4节已经是本书最后一节了,恭喜您已经学完本书!  ";
        QTest::addRow("section 1 of 4") << 100 << 1 << "";
        QTest::addRow("onto a short last section") << 60 << 2 << "";
    }
    void nextSection()
    {
        QFETCH(int, bookWords);
        QFETCH(int, section);
        QFETCH(QString, warning);
        TestEnvironment env;
        prepare(env, bookWords, 0, "e01.lib", section);
        conWordsView v;
        v.show();
        v.InitData();
        env.messages.answer(true);
        QTest::mouseClick(v.Command3, Qt::LeftButton);
        QCOMPARE(env.messages.shown().first().text, QStringLiteral("  是否要载入本书下一节新单词学习?  "));
        if (!warning.isEmpty()) {
            QCOMPARE(env.messages.texts().last(), warning);
            QCOMPARE(session().CurrentStudent.Section, section);
            return;
        }
        // A successful move shows only the question. It saves the section to u00.lib and restarts
        // at record 25 × section + 1.
        QCOMPARE(env.messages.shown().size(), 1);
        QCOMPARE(session().CurrentStudent.Section, section + 1);
        QCOMPARE(savedStudent().Section, section + 1);
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w%1").arg(25 * section + 1));
        QCOMPARE(v.titletext[1]->text(), QStringLiteral("第 %1 节  ").arg(section + 1));
        // The restart plays snone.lib a second time and keeps 读词 checked.
        QCOMPARE(env.sound.names(), (QStringList{"snone.lib", "snone.lib"}));
        QVERIFY(v.Check2->isChecked());
    }

    void markAsDifficult()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 1);
        conWordsView v;
        v.show();
        v.InitData();
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        env.messages.answer(false);
        QTest::mouseClick(v.Command4, Qt::LeftButton);
        QCOMPARE(env.messages.shown().last().title, QStringLiteral("加入疑难词库"));
        QCOMPARE(env.messages.shown().last().text, QStringLiteral("是否将此词加入自定义疑难词库,以便复习?"));
        // A custom library with no words is 68 bytes, and each word adds 60. A declined request
        // leaves the file at 68.
        QCOMPARE(fileBytes(env.path("e99.lib")).size(), 68);

        env.messages.answer(true);
        QTest::mouseClick(v.Command4, Qt::LeftButton);
        LibraryFile lib;
        QVERIFY(readLibraryFile(env.path("e99.lib"), &lib));
        QCOMPARE(lib.words.size(), 1);
        // Words are stored scrambled, so the stored record only matches word 2 after
        // UnscrambleWord.
        QCOMPARE(UnscrambleWord(lib.words[0]), numberedWords(2)[1]);

        env.messages.answer(true);
        QTest::mouseClick(v.Command4, Qt::LeftButton);
        QCOMPARE(env.messages.texts().last(), QStringLiteral("  自定义词库中已经有了该词, 不必再添加了!  "));
        // Adding the same word again gives the duplicate message and leaves the file at one word,
        // 68 + 60 bytes.
        QCOMPARE(fileBytes(env.path("e99.lib")).size(), 68 + 60);
    }

    void customLibraryModeSpeaksNothing()
    {
        TestEnvironment env;
        prepare(env, 100, 30, "e99.lib", 1);
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        // 30 custom words make two sections: 25 words and then 5.
        QCOMPARE(wordTitles(v), (QStringList{"疑难词", "第 1 节  ", "共 2 节 30 词"}));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d1"));
        for (QWidget *w : std::initializer_list<QWidget *>{v.Command5, v.Command4, v.Command1, v.Check1, v.Check2,
                                                           v.Label1, v.secondtext, v.VScroll1})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{v.Command2, v.Command3, v.Command6, v.Command7})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(v.Command6->pos(), QPoint(172, 316)); // in the place of 重读
        QCOMPARE(v.Command7->pos(), QPoint(232, 316)); // in the place of 疑难
        // Going forward and back returns to word 1 before moving to the next section, which starts
        // at d26.
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        QTest::mouseClick(v.Image2, Qt::LeftButton);
        env.messages.answer(true);
        QTest::mouseClick(v.Command3, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{"  是否要载入本书下一节新单词学习?  "});
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d26"));
        QCOMPARE(savedStudent().BookFile.rtrimmed(), QStringLiteral("e99.lib"));
        QCOMPARE(v.viewMode(), int(conWordsView::CustomLibraryMode));
        // The custom-library mode never speaks, whether at the start, while moving or at the next
        // section.
        QVERIFY(env.speech.spoken.isEmpty());
    }

    void addingThe50thWord()
    {
        TestEnvironment env;
        prepare(env, 100, 49, "e99.lib", 1);
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        // The real add-word dialog, typed into and confirmed.
        env.dialogs.then([](QDialog *d) {
            type(d, "englishtext", "  kite");
            type(d, "chinesetext", QStringLiteral("风筝"));
            click(d, "Command1");
        });
        // Command6 opens the add-word dialog, which the script above fills and confirms. Typed
        // leading spaces are kept, and the English field comes back padded on the right.
        QTest::mouseClick(v.Command6, Qt::LeftButton);
        QCOMPARE(env.dialogs.seen, QStringList{"frmAddWord"});
        // The 50th word is the 25th of section 2, so the view moves there to show it.
        QCOMPARE(session().CurrentStudent.Section, 2);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("25"));
        QCOMPARE(v.englishtext->text(), QStringLiteral("  kite              "));
        QCOMPARE(v.chinesetext->text().trimmed(), QStringLiteral("风筝"));
        QCOMPARE(wordTitles(v), (QStringList{"疑难词", "第 2 节  ", "共 2 节 50 词"}));
        // "[" directly followed by "]" for a word without transcription.
        QCOMPARE(v.phoneticRow().text(1)->text(), QStringLiteral("]"));
        // 50 words take 68 + 50 × 60 = 3068 bytes.
        QCOMPARE(fileBytes(env.path("e99.lib")).size(), 68 + 50 * 60);
        QVERIFY(env.speech.spoken.isEmpty());
    }

    void addCancelledChangesNothing()
    {
        TestEnvironment env;
        prepare(env, 100, 3, "e99.lib", 1);
        const QByteArray before = fileBytes(env.path("e99.lib"));
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        // Command2 closes the add-word dialog without adding anything.
        env.dialogs.then([](QDialog *d) { click(d, "Command2"); });
        QTest::mouseClick(v.Command6, Qt::LeftButton);
        QCOMPARE(env.dialogs.seen, QStringList{"frmAddWord"});
        QCOMPARE(fileBytes(env.path("e99.lib")), before);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
    }

    void deleteMovesBackASection()
    {
        TestEnvironment env;
        // 26 words put section 2 at a single word, d26.
        prepare(env, 100, 26, "e99.lib", 2);
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d26"));
        env.messages.answer(true);
        QTest::mouseClick(v.Command7, Qt::LeftButton);
        QCOMPARE(env.messages.shown().first().title, QStringLiteral("删除词汇"));
        QCOMPARE(env.messages.shown().first().text, QStringLiteral(" 是否真的要删除此词？ "));
        // Deleting the only word of section 2 leaves 25 words in one section, so the view falls
        // back to section 1, word 1. The file shrinks to 68 + 25 × 60 = 1568 bytes.
        QCOMPARE(session().CurrentStudent.Section, 1);
        QCOMPARE(wordTitles(v), (QStringList{"疑难词", "第 1 节  ", "共 1 节 25 词"}));
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d1"));
        QCOMPARE(fileBytes(env.path("e99.lib")).size(), 68 + 25 * 60);
    }

    void deleteInTheMiddleStaysInSection()
    {
        TestEnvironment env;
        prepare(env, 100, 30, "e99.lib", 1);
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        env.messages.answer(true);
        QTest::mouseClick(v.Command7, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{" 是否真的要删除此词？ "});
        // Deleting word 2 of 30 leaves 29 words in two sections. The view shows word 1, and the
        // next word after it is now d3.
        QCOMPARE(wordTitles(v), (QStringList{"疑难词", "第 1 节  ", "共 2 节 29 词"}));
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d1"));
        QTest::mouseClick(v.Image3, Qt::LeftButton);
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("d3"));
    }

    void deleteFromEmptyLibrary()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e99.lib", 1);
        const QByteArray before = fileBytes(env.path("e99.lib"));
        conWordsView v;
        v.show();
        v.InitSelfLibData();
        // An empty library shows zero sections and zero words.
        QCOMPARE(wordTitles(v), (QStringList{"疑难词", "第 1 节  ", "共 0 节 0 词"}));
        env.messages.answer(true);
        QTest::mouseClick(v.Command7, Qt::LeftButton);
        // The question is still asked first. Only after the yes does the view report that nothing
        // can be deleted, and the file is left unchanged.
        QCOMPARE(env.messages.texts(), (QStringList{" 是否真的要删除此词？ ", "  自定义疑难词库中已经无词可删了!  "}));
        QCOMPARE(fileBytes(env.path("e99.lib")), before);

        // 下节 of an empty library names 0 sections.
        env.messages.answer(true);
        QTest::mouseClick(v.Command3, Qt::LeftButton);
        // With zero sections, section 1 already counts as past the last, so the next-section
        // warning names section 0.
        QCOMPARE(env.messages.texts().last(), QStringLiteral("  第0节已经是本书最后一节了,恭喜您已经学完本书!  "));
    }

    // Each row pairs a command with a write fault: a full disk, a read-only folder or a read-only
    // library file. The expected error names the file that could not be saved. The 下节 and 上节 rows
    // also name section 2, where the student stays.
    void failedWritesKeepTheView_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addRow("删词 on a full disk")
            << "删词"
            << "full"
            << "无法保存自定义疑难词库文件 e99.lib：磁盘空间不足。  \n  这个词没有删除，原来的文件没有改动。";
        QTest::addRow("添词 in a read-only folder")
            << "添词"
            << "folder"
            << "无法保存自定义疑难词库文件 e99.lib：没有写入所在文件夹的权限。  \n  这个词没有加入，"
               "原来的文件没有改动。";
        QTest::addRow("疑难 with a read-only library")
            << "疑难"
            << "file"
            << "无法保存自定义疑难词库文件 e99.lib：文件是只读的。  \n  这个词没有加入，原来的文件没有改动。";
        QTest::addRow("下节 on a full disk")
            << "下节"
            << "full"
            << "无法保存学员文件 u00.lib：磁盘空间不足。  \n  学习进度没有保存，仍停留在第 2 节，原来的文件没有改动。";
        QTest::addRow("上节 in a read-only folder")
            << "上节"
            << "folder"
            << "无法保存学员文件 u00.lib：没有写入所在文件夹的权限。  \n  学习进度没有保存，仍停留在第 2 节，"
               "原来的文件没有改动。";
    }
    void failedWritesKeepTheView()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestEnvironment env;
        // 删词 and 添词 only exist in custom-library mode, so those rows study e99.lib and the rest
        // study the book.
        const bool custom = command == QStringLiteral("删词") || command == QStringLiteral("添词");
        prepare(env, 100, 60, custom ? "e99.lib" : "e01.lib", 2);
        const QByteArray library = fileBytes(env.path("e99.lib"));
        const QByteArray students = fileBytes(env.path("u00.lib"));
        conWordsView v;
        v.show();
        custom ? v.InitSelfLibData() : v.InitData();
        QTest::mouseClick(v.Image3, Qt::LeftButton); // word 2
        const QStringList titles = wordTitles(v);
        const QString english = v.englishtext->text();
        if (command == QStringLiteral("添词"))
            env.dialogs.then([](QDialog *d) {
                type(d, "englishtext", "kite");
                type(d, "chinesetext", QStringLiteral("风筝"));
                click(d, "Command1");
            });
        // Earlier start-up messages are dropped, so the checks below see only what the clicked
        // command showed.
        env.messages.clear();
        {
            PermissionsEnforced asUser;
            std::optional<FileSizeLimit> full;
            std::optional<ReadOnlyPath> locked;
            if (fault == QLatin1String("full"))
                full.emplace(0);
            else
                locked.emplace(fault == QLatin1String("folder") ? env.folder() : env.path("e99.lib"));
            QPushButton *button = command == QStringLiteral("删词")   ? v.Command7
                                  : command == QStringLiteral("添词") ? v.Command6
                                  : command == QStringLiteral("疑难") ? v.Command4
                                  : command == QStringLiteral("下节") ? v.Command3
                                                                      : v.Command2;
            // 添词 opens the scripted dialog instead of a question, while every other command asks
            // first.
            if (command != QStringLiteral("添词"))
                env.messages.answer(true);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The error is padded with two spaces on each side and shown with the critical icon.
        QCOMPARE(env.messages.texts().last(), "  " + message + "  ");
        QCOMPARE(env.messages.shown().last().icon, MessageBoxRequest::Icon::Critical);
        QCOMPARE(fileBytes(env.path("e99.lib")), library);
        QCOMPARE(fileBytes(env.path("u00.lib")), students);
        // The folder must hold exactly the four library files afterwards, with nothing else left
        // in it.
        QCOMPARE(folderEntries(env.folder()), (QStringList{"e00.lib", "e01.lib", "e99.lib", "u00.lib"}));
        // Every check from here on requires that the view and session look exactly as before the
        // click.
        QCOMPARE(session().CurrentStudent.Section, 2);
        QCOMPARE(wordTitles(v), titles);
        QCOMPARE(v.englishtext->text(), english);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("2"));
    }

    void phoneticRowLivesWithTheMode()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 1);
        session().CurrentWords[0] = word("think", "0i9k", "想");
        conWordsView v;
        v.show();
        // The phonetic row's labels do not exist until InitData builds them.
        QVERIFY(!v.findChild<QLabel *>(QStringLiteral("yinbiaotext_1")));
        v.InitData();
        // Each of positions 1 to 21 has one text label and one picture label, which makes 42.
        QCOMPARE(
            v.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^yinbiao(text|pic)_([1-9]|1[0-9]|2[01])$")))
                .size(),
            42);
        const PhoneticRow &row = v.phoneticRow();
        QVERIFY(row.picture(1)->isVisible()); // θ
        QCOMPARE(row.picture(1)->accessibleName(), QStringLiteral("θ"));
        QCOMPARE(row.text(2)->text(), QStringLiteral("i"));
        QVERIFY(row.picture(3)->isVisible()); // ŋ
        QCOMPARE(row.text(4)->text(), QStringLiteral("k"));
        QCOMPARE(row.text(5)->text(), QStringLiteral("]"));
        // The first picture sits just right of yinbiaotext0, 7 pixels below the top at 145.
        QCOMPARE(row.picture(1)->pos(), QPoint(v.yinbiaotext0->x() + v.yinbiaotext0->width(), 145 + 7));

        v.Check1->setChecked(true);
        // A second DisableData follows the first. Afterwards flipping must be off, the timer
        // stopped and the row's labels gone.
        v.DisableData();
        v.DisableData();
        QVERIFY(!v.Check1->isChecked());
        QVERIFY(!v.Timer1->isActive());
        QVERIFY(!v.findChild<QLabel *>(QStringLiteral("yinbiaotext_1")));
        QVERIFY(!v.findChild<QLabel *>(QStringLiteral("yinbiaopic_21")));
    }

    void coloursHoldUnderTheSkin()
    {
        // The shipped skin gives every label one colour; the card keeps its own.
        TestEnvironment env;
        // The skin file is copied from the staging folder into the program folder so that
        // ApplySkin can find it.
        QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/qbsk.lib"), env.path(QStringLiteral("qbsk.lib"))));
        prepare(env, 100, 0, "e01.lib", 1);
        session().CurrentWords[0] = word("think", "0i9k", "想");
        QWidget window;
        ApplySkin(&window);
        QVERIFY(!window.styleSheet().isEmpty());
        // The view is a child of the skinned window, so the window's style sheet reaches it.
        conWordsView v(&window);
        window.show();
        v.InitData();
        const PhoneticRow &row = v.phoneticRow();
        // The titles, the English and Chinese text, and the phonetic text each keep their own
        // colour under the skin.
        const QList<QPair<QLabel *, QColor>> expected = {
            {v.titletext[0], QColor(192, 0, 0)}, {v.titletext[1], QColor(192, 0, 0)},
            {v.titletext[2], QColor(192, 0, 0)}, {v.englishtext, QColor(128, 0, 0)},
            {v.chinesetext, QColor(128, 0, 0)},  {row.text(0), QColor(0, 0, 255)},
            {row.text(2), QColor(0, 0, 255)},    {row.text(5), QColor(0, 0, 255)}};
        for (const auto &[label, colour] : expected) {
            label->ensurePolished();
            QVERIFY2(label->palette().color(QPalette::WindowText) == colour, qPrintable(label->objectName()));
        }
        // The fonts stay the card's own too.
        QCOMPARE(v.englishtext->font().pointSizeF(), 18.0);
        QVERIFY(v.englishtext->font().bold());
        QCOMPARE(row.text(2)->font().pointSizeF(), 15.75);
    }

    void courseChangeRestarts()
    {
        TestEnvironment env;
        prepare(env, 100, 0, "e01.lib", 1);
        conWordsView v;
        v.show();
        v.InitData();
        env.dialogs.then([](QDialog *d) { click(d, "Command2"); });
        // Command1 opens frmClassSelect. Cancelling it with Command2 plays nothing new.
        QTest::mouseClick(v.Command1, Qt::LeftButton);
        QCOMPARE(env.sound.names().size(), 1);
        env.dialogs.then([](QDialog *d) {
            // Choosing 3 and confirming restarts the view at section 3. That plays the start sound
            // again and shows record 51.
            scrollTo(d, "VScroll1", 3);
            click(d, "Command1");
        });
        QTest::mouseClick(v.Command1, Qt::LeftButton);
        QCOMPARE(env.dialogs.seen, (QStringList{"frmClassSelect", "frmClassSelect"}));
        QCOMPARE(env.sound.names().size(), 2);
        QCOMPARE(v.englishtext->text().trimmed(), QStringLiteral("w51"));
        QCOMPARE(v.titletext[1]->text(), QStringLiteral("第 3 节  "));
    }
    // ← and → step through the words as the arrow pictures do, wherever the
    // focus is in the view (a hidden view takes no keys); Tab reaches every
    // button on show, the pictures and the interval box, which takes ↑ and ↓.
    void worksFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QStringList>("chain");
        // The list is the Tab order expected from its first entry, one chain per mode.
        QTest::addRow("section") << false << QStringList{"Check1",   "VScroll1", "Check2",   "Command2", "Command3",
                                                         "Command5", "Command4", "Command1", "Image2",   "Image3"};
        QTest::addRow("custom library") << true << QStringList{"Command2", "Command3", "Command6",
                                                               "Command7", "Image2",   "Image3"};
    }
    void worksFromTheKeyboard()
    {
        QFETCH(bool, custom);
        QFETCH(QStringList, chain);
        TestEnvironment env;
        prepare(env, 100, 30, custom ? "e99.lib" : "e01.lib", 1);
        QWidget window; // stands in for the main window
        window.resize(545, 400);
        conWordsView v(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        custom ? v.InitSelfLibData() : v.InitData();
        // The chain walked by tabChain from the first name must match the list exactly.
        QCOMPARE(tabChain(child<QWidget>(&v, chain.first())), chain);

        auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        // From each widget in turn, two presses of → reach word 3, then ← gives 2 and another ←
        // returns to 1. This shows the arrows work wherever the focus is.
        for (const QString &name : chain) {
            child<QWidget>(&v, name)->setFocus();
            press(Qt::Key_Right);
            press(Qt::Key_Right);
            press(Qt::Key_Left);
            QVERIFY2(v.currwordtext->text() == QStringLiteral("2"), qPrintable(name));
            press(Qt::Key_Left);
        }
        press(Qt::Key_Left); // before the first word: the last
        QCOMPARE(v.currwordtext->text(), QStringLiteral("25"));
        v.Image3->setFocus();
        // Space on the focused forward picture acts as a click, so it wraps from 25 back to 1.
        press(Qt::Key_Space);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
        if (!custom) {
            v.VScroll1->setFocus();
            // With the bar focused, ↓ raises the interval to 6 and ↑ lowers it back to 5, instead
            // of moving between words.
            press(Qt::Key_Down);
            QCOMPARE(v.secondtext->text(), QStringLiteral("6"));
            press(Qt::Key_Up);
            QCOMPARE(v.flipInterval(), 5);
        }
        v.hide();
        // A key sent to the window while the view is hidden must leave the word where it was.
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(v.currwordtext->text(), QStringLiteral("1"));
    }
};

// QTEST_MAIN creates a full widget application, which these tests need to show windows.
QTEST_MAIN(tst_wordview)
#include "tst_wordview.moc"
