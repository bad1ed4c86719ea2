// A run of the multiple-choice mode without its window: judging choices,
// stepping, the end of a practice run and of a test.
#include "data/choicequestions.h"
#include "practice/choicerun.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

namespace {

// The questions BuildChoiceQuestions makes for n numbered words.
QVector<ChoiceQuestion> questionsFor(int n)
{
    session().CurrentWords = numberedWords(n);
    session().CurrentWordCount = qint16(n);
    BuildChoiceQuestions();
    return session().ChoiceQuestions;
}

} // namespace

class tst_choicerun : public QObject
{
    Q_OBJECT
private slots:
    // Right choices walk through every question of the run; past the last,
    // practice starts again at question 1 and a test stays and asks, every
    // time it is answered right again.
    void rightChoicesWalkTheRun_data()
    {
        QTest::addColumn<ChoiceRunKind>("kind");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("asks");
        QTest::addRow("practice: both halves") << ChoiceRunKind::InitData << 50 << false;
        QTest::addRow("listening practice: English prompts only") << ChoiceRunKind::InitListenData << 25 << false;
        QTest::addRow("section test") << ChoiceRunKind::InitData1 << 50 << true;
        QTest::addRow("listening section test") << ChoiceRunKind::InitListenData1 << 25 << true;
        QTest::addRow("range test") << ChoiceRunKind::InitTestData << 50 << true;
        QTest::addRow("listening range test") << ChoiceRunKind::InitListenTestData << 25 << true;
    }
    void rightChoicesWalkTheRun()
    {
        QFETCH(ChoiceRunKind, kind);
        QFETCH(int, limit);
        QFETCH(bool, asks);
        TestEnvironment env;
        const QVector<ChoiceQuestion> questions = questionsFor(25);
        ChoiceRun run;
        run.start(kind, questions, 25);
        QCOMPARE(run.limit(), limit);
        for (int p = 1; p < limit; ++p) {
            QCOMPARE(run.position(), p);
            QCOMPARE(run.current().Prompt, questions[p - 1].Prompt);
            QCOMPARE(run.choose(run.current().Answer), ChoiceRun::Result::Moved);
        }
        QCOMPARE(run.position(), limit);
        if (asks) {
            for (int again = 0; again < 2; ++again) {
                QCOMPARE(run.choose(run.current().Answer), ChoiceRun::Result::AskRestart);
                QCOMPARE(run.position(), limit);
            }
        } else {
            QCOMPARE(run.choose(run.current().Answer), ChoiceRun::Result::Wrapped);
            QCOMPARE(run.position(), 1);
        }
    }

    // A wrong choice keeps the question; the right one then moves on. Keys
    // outside 1..4 and slots that offer nothing (a section of three words)
    // are not judged at all.
    void wrongChoicesKeepTheQuestion()
    {
        TestEnvironment env;
        for (int n : {25, 3, 1}) {
            const QVector<ChoiceQuestion> questions = questionsFor(n);
            ChoiceRun run;
            run.start(ChoiceRunKind::InitData1, questions, n);
            const ChoiceQuestion &q = run.current();
            QCOMPARE(run.choose(0), ChoiceRun::Result::Ignored);
            QCOMPARE(run.choose(5), ChoiceRun::Result::Ignored);
            int empty = 0;
            for (int option = 1; option <= 4; ++option) {
                if (isEmptyOption(q, option - 1)) {
                    ++empty;
                    QCOMPARE(run.choose(option), ChoiceRun::Result::Ignored);
                } else if (option != q.Answer) {
                    QCOMPARE(run.choose(option), ChoiceRun::Result::Wrong);
                }
                QCOMPARE(run.position(), 1);
            }
            QCOMPARE(empty, 4 - qMin(n, 4));
            QCOMPARE(run.choose(q.Answer), ChoiceRun::Result::Moved);
            QCOMPARE(run.position(), 2);
        }
    }

    // The arrows go round both ends of the run.
    void arrowsGoRoundTheEnds()
    {
        TestEnvironment env;
        const QVector<ChoiceQuestion> questions = questionsFor(25);
        ChoiceRun run;
        run.start(ChoiceRunKind::InitListenData, questions, 25);
        run.previous();
        QCOMPARE(run.position(), 25);
        run.next();
        QCOMPARE(run.position(), 1);
        run.start(ChoiceRunKind::InitData, questions, 25);
        run.previous();
        QCOMPARE(run.position(), 50);
        QCOMPARE(run.current().Prompt, questions[49].Prompt);
        run.next();
        run.next();
        QCOMPARE(run.position(), 2);
    }

    // A run always has a current question, even over an empty set.
    void emptySetHasOneBlankQuestion()
    {
        ChoiceRun run;
        run.start(ChoiceRunKind::InitData, {}, 0);
        QCOMPARE(run.limit(), 1);
        QVERIFY(run.current().Prompt.isBlank());
        for (int option = 1; option <= 4; ++option)
            QCOMPARE(run.choose(option), ChoiceRun::Result::Ignored);
        run.next();
        QCOMPARE(run.position(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_choicerun)
#include "tst_choicerun.moc"
