// The multiple-choice mode, driven through the main window's commands.
#include "core/frmMain.h"
#include "data/random.h"
#include "data/students.h"
#include "data/words.h"
#include "practice/conEachOption.h"
#include "tests/testsupport/testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <random>

namespace {

constexpr qint32 Variant = 5;

// A program folder with one book of bookWords numbered words and a student
// at the given section of it.
void prepare(TestEnvironment &env, int bookWords, int section)
{
    prepareOneBook(env, QStringLiteral("测试书"), numberedWords(bookWords), Variant, section);
}

void run(frmMain &w, const char *command)
{
    QAction *a = w.findChild<QAction *>(QLatin1String(command));
    QVERIFY2(a, command);
    a->trigger();
}

const ChoiceQuestion &question(int position)
{
    return session().ChoiceQuestions.at(position - 1);
}

// The picture of the right option of the question on show.
uikit::PictureButton *rightPicture(conEachOption *m)
{
    return m->selectimg[m->run().current().Answer - 1];
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

QStringList titles(conEachOption *m)
{
    return {m->titletext[0]->text().trimmed(), m->titletext[1]->text(), m->titletext[2]->text()};
}

int savedSection()
{
    QVector<StudentRecord> list;
    ReadStudents(&list);
    return list.value(0).Section;
}

} // namespace

class tst_choicemode : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    // 逐词过关(选择) on a section of 25 words: 50 questions, the English
    // words first, then the meanings; a right choice on the last shows the
    // first again.
    void practiceGoesThroughBothHalves()
    {
        TestEnvironment env;
        prepare(env, 100, 2);
        frmMain w;
        run(w, "menuEachSelect1");
        conEachOption *m = w.conEachOption1;
        QVERIFY(m->isVisibleTo(&w));
        QCOMPARE(m->geometry(), QRect(0, 0, 545, 400));
        QCOMPARE(titles(m), (QStringList{"测试书", "第 2 节  ", "共 4 节 100 词"}));
        QVERIFY(m->Check1->isVisibleTo(m) && m->Check1->isChecked());
        for (QWidget *shown :
             std::initializer_list<QWidget *>{m->Image2, m->Image3, m->Command1, m->Command2, m->Command3})
            QVERIFY2(shown->isVisibleTo(m), qPrintable(shown->objectName()));
        for (QWidget *hidden : std::initializer_list<QWidget *>{m->Command4, m->Command5, m->Command6})
            QVERIFY2(!hidden->isVisibleTo(m), qPrintable(hidden->objectName()));
        QCOMPARE(session().ChoiceQuestions.size(), 50);
        env.sound.played.clear();

        for (int p = 1; p <= 50; ++p) {
            QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QString::number(p));
            const QString prompt = p <= 25 ? QStringLiteral("w%1").arg(25 + p) : QStringLiteral("义%1").arg(p);
            QCOMPARE(m->chinesetext->text().trimmed(), prompt);
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(m->selecttext[k]->text(), question(p).Options[k].text());
                QVERIFY(m->selectimg[k]->isVisibleTo(m));
                // Options of the other kind than the prompt.
                QCOMPARE(m->selecttext[k]->text().startsWith(QStringLiteral("义")), p <= 25);
            }
            click(rightPicture(m));
        }
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QCOMPARE(env.sound.names(), QStringList(50, QStringLiteral("sc1.lib")));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // A wrong choice marks the chosen row and the right one and plays the
    // right option's sound; the right choice then plays sc1.lib and shows the
    // next question without marks. Unticked, no sound plays.
    void wrongThenRight_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<QString>("sound");
        QTest::addRow("answer 1, option 3 chosen") << 1 << 3 << true << "swa.lib";
        QTest::addRow("answer 2, option 1 chosen") << 2 << 1 << true << "swb.lib";
        QTest::addRow("answer 3, option 4 chosen") << 3 << 4 << true << "swc.lib";
        QTest::addRow("answer 4, option 2 chosen") << 4 << 2 << true << "swd.lib";
        QTest::addRow("sound unticked") << 1 << 3 << false << "";
    }
    void wrongThenRight()
    {
        QFETCH(int, answer);
        QFETCH(int, wrong);
        QFETCH(bool, soundOn);
        QFETCH(QString, sound);
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        // The first draw of the build places the first question's answer.
        setRandomSource([rest = std::mt19937_64(7), first = true, answer]() mutable {
            if (std::exchange(first, false))
                return (answer - 1) / 4.0 + 0.01;
            return double(rest() >> 11) * 0x1.0p-53;
        });
        run(w, "menuEachSelect1");
        conEachOption *m = w.conEachOption1;
        QCOMPARE(question(1).Answer, qint16(answer));
        if (!soundOn)
            click(m->Check1);
        QCOMPARE(m->Check1->isChecked(), soundOn);
        env.sound.played.clear();

        click(m->selectimg[wrong - 1]);
        QVERIFY(m->badimg->isVisibleTo(m));
        QVERIFY(m->goodimg->isVisibleTo(m));
        // Each mark stands in its row, beside the option's text.
        auto inRow = [m](QWidget *mark, int option) {
            const QRect row = m->selectimg[option - 1]->geometry();
            return mark->geometry().center().y() == row.center().y() &&
                   mark->x() >= m->selecttext[option - 1]->geometry().right();
        };
        QVERIFY(inRow(m->badimg, wrong));
        QVERIFY(inRow(m->goodimg, answer));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        using Played = QList<QPair<QString, int>>;
        QCOMPARE(env.sound.played, (soundOn ? Played{{sound, 1}} : Played()));

        click(m->selectimg[answer - 1]);
        QVERIFY(!m->badimg->isVisibleTo(m));
        QVERIFY(!m->goodimg->isVisibleTo(m));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QCOMPARE(m->chinesetext->text().trimmed(), QStringLiteral("w2"));
        if (soundOn)
            QCOMPARE(env.sound.played.last(), (QPair<QString, int>{"sc1.lib", 1}));
        else
            QVERIFY(env.sound.played.isEmpty());
    }

    // 选择题测试: at the end of the run the last question stays and asks; No
    // keeps it (and a right choice asks again), Yes builds new questions and
    // judges the next click against the new first one.
    void testAsksAtItsEnd()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        run(w, "menuEachSelect");
        conEachOption *m = w.conEachOption1;
        QVERIFY(!m->Image2->isVisibleTo(m) && !m->Image3->isVisibleTo(m));
        QVERIFY(m->Command6->isVisibleTo(m));
        QVERIFY(m->Check1->isChecked());
        for (int p = 1; p < 50; ++p)
            click(rightPicture(m));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("50"));
        const QVector<ChoiceQuestion> before = session().ChoiceQuestions;

        env.messages.answer(false);
        click(rightPicture(m));
        QCOMPARE(env.messages.texts(), QStringList{"  是否开始进行另一次测试?  "});
        QCOMPARE(env.messages.shown().last().title, QStringLiteral("测试询问"));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("50"));
        QCOMPARE(m->chinesetext->text(), before.last().Prompt.text());

        env.messages.answer(true);
        click(rightPicture(m));
        QCOMPARE(env.messages.shown().size(), 2);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QVERIFY(session().ChoiceQuestions.size() == 50);
        QVERIFY(session().ChoiceQuestions.first().Prompt != before.first().Prompt ||
                session().ChoiceQuestions.first().Answer != before.first().Answer);
        QCOMPARE(m->chinesetext->text(), question(1).Prompt.text());
        // A choice that was right for the old first question may be wrong now:
        // the new answer decides.
        const int answer = question(1).Answer;
        click(m->selectimg[answer % 4]); // another slot
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        click(m->selectimg[answer - 1]);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
    }

    // 听写选择: the English prompts only, spoken; no sound box and no sounds.
    void listeningPractice()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        env.sound.played.clear();
        run(w, "menuListenSel");
        conEachOption *m = w.conEachOption1;
        QCOMPARE(env.sound.played, (QList<QPair<QString, int>>{{"snone.lib", 0}}));
        QVERIFY(!m->Check1->isVisibleTo(m) && !m->Check1->isChecked());
        QVERIFY(m->Command4->isVisibleTo(m) && m->Command5->isVisibleTo(m));
        QVERIFY(m->chinesetext->text().isEmpty());
        QCOMPARE(env.speech.spoken, QStringList{"w1"});
        QCOMPARE(m->run().limit(), 25);

        click(m->Command5); // 暗示
        QCOMPARE(m->chinesetext->text().trimmed(), QStringLiteral("w1"));
        click(m->Command4); // 重读
        QCOMPARE(env.speech.spoken, (QStringList{"w1", "w1"}));
        click(m->selectimg[m->run().current().Answer % 4]); // wrong
        click(rightPicture(m));
        QVERIFY(m->chinesetext->text().isEmpty());
        QCOMPARE(env.speech.spoken.last(), QStringLiteral("w2"));
        click(m->Image2);
        click(m->Image2);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("25"));
        click(m->Image3);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QCOMPARE(env.sound.played.size(), 1); // snone.lib only
    }

    // 下节 inside the mode onto a last section of fewer than four words is
    // refused with the main window's text: the section stays, in memory and
    // in the student file, and so does the run.
    void shortLastSectionIsRefusedInsideTheMode_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addRow("3 words left") << 28;
        QTest::addRow("1 word left") << 26;
    }
    void shortLastSectionIsRefusedInsideTheMode()
    {
        QFETCH(int, bookWords);
        TestEnvironment env;
        prepare(env, bookWords, 1);
        frmMain w;
        run(w, "menuEachSelect");
        conEachOption *m = w.conEachOption1;
        click(rightPicture(m));
        const QVector<ChoiceQuestion> before = session().ChoiceQuestions;
        env.messages.answer(true);
        click(m->Command3);
        QCOMPARE(env.messages.texts(),
                 (QStringList{"  是否要载入本书下一节新单词学习?  ", "  本节词汇不足四个词,不能进行此项练习!  "}));
        QCOMPARE(session().CurrentStudent.Section, 1);
        QCOMPARE(savedSection(), 1);
        QCOMPARE(titles(m), (QStringList{"测试书", "第 1 节  ", QStringLiteral("共 2 节 %1 词").arg(bookWords)}));
        QCOMPARE(m->run().position(), 2);
        QCOMPARE(session().ChoiceQuestions.size(), 50);
        QCOMPARE(session().ChoiceQuestions.first().Prompt, before.first().Prompt);
        click(rightPicture(m));
        QCOMPARE(m->run().position(), 3);
    }

    // 课程 onto too few words is refused in the dialog, which stays open: a
    // section run onto the empty custom library, a range run onto a range of
    // three words. Cancelled, the run goes on as it was.
    void courseOntoTooFewWordsIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addRow("逐词过关(选择)") << "menuEachSelect1"
                                        << "frmClassSelect";
        QTest::addRow("选择题") << "menuAllSelect"
                                << "frmTestSelect";
    }
    void courseOntoTooFewWordsIsRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        TestEnvironment env;
        prepare(env, 53, 1);
        TestRange &range = session().CurrentTestRange;
        range.BookFile = QStringLiteral("e01.lib");
        range.FromSection = 1;
        range.ToSection = 2;
        frmMain w;
        run(w, command.toLatin1().constData());
        conEachOption *m = w.conEachOption1;
        click(rightPicture(m));
        const QString prompt = m->run().current().Prompt.text();
        env.dialogs.then([&env, dialog](QDialog *d) {
            if (dialog == QLatin1String("frmClassSelect")) {
                clickLine(d, "bookselect", 1); // 自定义疑难词库, 0 words
            } else {
                scrollTo(d, "VScroll2", 3); // section 3 of 53 words: 3 words
                scrollTo(d, "VScroll1", 3);
            }
            click(d, "Command1");
            QCOMPARE(env.messages.texts(), QStringList{"  本节词汇不足四个词,不能进行此项练习!  "});
            QVERIFY(d->isVisible());
            click(d, "Command2");
        });
        click(m->Command1);
        QCOMPARE(env.dialogs.seen, QStringList{dialog});
        QCOMPARE(session().CurrentStudent.BookFile.rtrimmed(), QStringLiteral("e01.lib"));
        QCOMPARE(session().CurrentTestRange.ToSection, 2);
        QCOMPARE(m->run().position(), 2);
        QCOMPARE(m->run().current().Prompt.text(), prompt);
        QVERIFY(m->isVisibleTo(&w));
    }

    // A click on an option's text chooses it, as a click on its picture does.
    void optionTextChooses()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        run(w, "menuEachSelect1");
        conEachOption *m = w.conEachOption1;
        const int answer = m->run().current().Answer;
        click(m->selecttext[answer % 4]);
        QVERIFY(m->badimg->isVisibleTo(m));
        QCOMPARE(m->run().position(), 1);
        click(m->selecttext[answer - 1]);
        QCOMPARE(m->run().position(), 2);
        QVERIFY(!m->badimg->isVisibleTo(m));
        QVERIFY(m->selecttext[0]->cursor().shape() == Qt::PointingHandCursor);
    }

    // The counter tells the question on show and how many the run has.
    void counterShowsWhereOfHowMany_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("逐词过关(选择)") << "menuEachSelect1"
                                        << "1/50"
                                        << "2/50";
        QTest::addRow("听写选择") << "menuListenSel"
                                  << "1/25"
                                  << "2/25";
        QTest::addRow("选择题测试") << "menuEachSelect"
                                    << "1/50"
                                    << "2/50";
    }
    void counterShowsWhereOfHowMany()
    {
        QFETCH(QString, command);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        run(w, command.toLatin1().constData());
        conEachOption *m = w.conEachOption1;
        const QPoint centre = m->currwordtext->geometry().center();
        QCOMPARE(m->currwordtext->text(), first);
        click(rightPicture(m));
        QCOMPARE(m->currwordtext->text(), second);
        QCOMPARE(m->currwordtext->geometry().center(), centre);
        QVERIFY(m->currwordtext->fontMetrics().horizontalAdvance(QStringLiteral("50/50")) <
                m->currwordtext->contentsRect().width());
    }

    // Range tests: the titles name the range, and the meaning prompts are
    // the words of the second draw, now in CurrentWords.
    void rangeTests_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("limit");
        QTest::addRow("选择题") << "menuAllSelect" << 50;
        QTest::addRow("听力选择") << "menuAllListenSel" << 25;
    }
    void rangeTests()
    {
        QFETCH(QString, command);
        QFETCH(int, limit);
        TestEnvironment env;
        prepare(env, 100, 1);
        TestRange &range = session().CurrentTestRange;
        range.BookFile = QStringLiteral("e01.lib");
        range.FromSection = 2;
        range.ToSection = 4;
        frmMain w;
        run(w, command.toLatin1().constData());
        conEachOption *m = w.conEachOption1;
        QCOMPARE(titles(m), (QStringList{"测试书", "从第 2 节 到 4 节测试", ""}));
        QVERIFY(!m->Command2->isVisibleTo(m) && !m->Command3->isVisibleTo(m));
        QVERIFY(m->Command1->isVisibleTo(m) && m->Command6->isVisibleTo(m));
        QCOMPARE(session().ChoiceQuestions.size(), 50);
        QCOMPARE(m->run().limit(), limit);
        for (int j = 0; j < 25; ++j)
            QCOMPARE(question(26 + j).Prompt, session().CurrentWords[j].Chinese);
        // 再来 asks, and Yes draws anew.
        env.messages.answer(true);
        click(m->Command6);
        QCOMPARE(env.messages.texts(), QStringList{"  是否开始进行另一次测试?  "});
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        for (int j = 0; j < 25; ++j)
            QCOMPARE(question(26 + j).Prompt, session().CurrentWords[j].Chinese);
    }

    // Keys 1 to 4 choose, ← and → step where the arrows show; F2 and F3
    // stand for 暗示 and 重读 in the listening runs.
    void keyboardOnly()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        run(w, "menuEachSelect1");
        conEachOption *m = w.conEachOption1;
        const int answer = m->run().current().Answer;
        QTest::keyClick(&w, Qt::Key(Qt::Key_1 + answer % 4)); // wrong
        QVERIFY(m->badimg->isVisible());
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QTest::keyClick(&w, Qt::Key(Qt::Key_1 + answer - 1));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QVERIFY(!m->badimg->isVisible());
        QTest::keyClick(&w, Qt::Key_Right);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("3"));
        QTest::keyClick(&w, Qt::Key_Left);
        QTest::keyClick(&w, Qt::Key_Left);
        QTest::keyClick(&w, Qt::Key_Left);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("50"));
        // The option pictures take the focus with Tab and choose with Space.
        m->selectimg[0]->setFocus();
        QTest::keyClick(m->selectimg[0], Qt::Key_Tab);
        QVERIFY(m->selectimg[1]->hasFocus());
        QTest::keyClick(m->selectimg[1], Qt::Key_Space);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0),
                 question(50).Answer == 2 ? QStringLiteral("1") : QStringLiteral("50"));

        run(w, "menuListenSel");
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(m->chinesetext->text().trimmed(), QStringLiteral("w1"));
        env.speech.spoken.clear();
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(env.speech.spoken, QStringList{"w1"});
        // The test runs have no arrows: the arrow keys do nothing there.
        run(w, "menuEachListenSel");
        QTest::keyClick(&w, Qt::Key_Right);
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // 下节 on a full disk: the student file cannot take the new section, a box
    // says so, and the run goes on where it was.
    void nextSectionOnAFullDisk()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        run(w, "menuEachSelect1");
        conEachOption *m = w.conEachOption1;
        click(rightPicture(m));
        const QVector<ChoiceQuestion> before = session().ChoiceQuestions;
        env.messages.answer(true);
        {
            FileSizeLimit full(0);
            click(m->Command3);
        }
        QCOMPARE(env.messages.shown().last().icon, MessageBoxRequest::Icon::Critical);
        QVERIFY(env.messages.texts().last().contains(QStringLiteral("磁盘空间不足")));
        QCOMPARE(session().CurrentStudent.Section, 1);
        QCOMPARE(savedSection(), 1);
        QCOMPARE(m->titletext[1]->text(), QStringLiteral("第 1 节  "));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QCOMPARE(session().ChoiceQuestions.size(), before.size());
        QCOMPARE(session().ChoiceQuestions.first().Prompt, before.first().Prompt);
        QCOMPARE(session().ChoiceQuestions.first().Answer, before.first().Answer);
    }

    // 课程 cancelled leaves the run as it was; confirmed, it starts the run
    // again on the section chosen (a section test on its words shuffled).
    void courseButton()
    {
        TestEnvironment env;
        prepare(env, 100, 1);
        frmMain w;
        run(w, "menuEachSelect");
        conEachOption *m = w.conEachOption1;
        click(rightPicture(m));
        click(m->Command1); // no action scripted: cancelled
        QCOMPARE(env.dialogs.seen, QStringList{"frmClassSelect"});
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QCOMPARE(session().CurrentStudent.Section, 1);

        env.dialogs.then([](QDialog *d) {
            scrollTo(d, "VScroll1", 3);
            click(d, "Command1");
        });
        click(m->Command1);
        QCOMPARE(session().CurrentStudent.Section, 3);
        QCOMPARE(m->titletext[1]->text(), QStringLiteral("第 3 节  "));
        QCOMPARE(m->currwordtext->text().section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
        QStringList prompts;
        for (int p = 1; p <= 25; ++p)
            prompts << question(p).Prompt.rtrimmed();
        QStringList sorted = prompts;
        sorted.sort();
        QStringList section3;
        for (int i = 51; i <= 75; ++i)
            section3 << QStringLiteral("w%1").arg(i);
        section3.sort();
        QCOMPARE(sorted, section3);
        // Shuffled: 25 exchanges never give the book's order back.
        QVERIFY(prompts != section3);
    }
};

QTEST_MAIN(tst_choicemode)
#include "tst_choicemode.moc"
