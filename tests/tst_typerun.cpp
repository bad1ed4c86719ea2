// The type-in mode's run without its window: the answer check, the hints
// and stepping through the words.
#include "practice/typerun.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

namespace {
// Builds one record per English word with the support helper word(), in the order given; an empty
// list gives an empty vector.
QVector<WordRecord> words(const QStringList &english)
{
    QVector<WordRecord> out;
    for (const QString &e : english)
        out.append(word(e));
    return out;
}
} // namespace

class tst_typerun : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds the field as a record stores it, the text typed in the box, and whether
    // isRightAnswer() accepts it. Read together, the rows show a case-sensitive check that drops
    // blanks around the typed text, the full-width U+3000 blank included, and that asks only for
    // the part of the field before a double blank.
    void answerCheck_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::addRow("same word") << "apple"
                                   << "apple" << true;
        QTest::addRow("letter case counts") << "apple"
                                            << "Apple" << false;
        QTest::addRow("blanks around the typed word") << "apple"
                                                      << " apple " << true;
        QTest::addRow("full-width blank of an input method") << "apple" << QStringLiteral("\u3000apple") << true;
        QTest::addRow("a letter short") << "apple"
                                        << "appl" << false;
        QTest::addRow("a letter more") << "apple"
                                       << "apples" << false;
        QTest::addRow("empty box") << "apple"
                                   << "" << false;
        // The 20-letter rows and the 19-letter one test a field filled to its width and one place
        // short of it.
        QTest::addRow("20 letters fill the field") << "abcdefghijklmnopqrst"
                                                   << "abcdefghijklmnopqrst" << true;
        QTest::addRow("20 letters, one short") << "abcdefghijklmnopqrst"
                                               << "abcdefghijklmnopqrs" << false;
        QTest::addRow("19 letters") << "abcdefghijklmnopqrs"
                                    << "abcdefghijklmnopqrs" << true;
        QTest::addRow("phrase with single blanks") << "look at"
                                                   << "look at" << true;
        QTest::addRow("phrase typed with a double blank") << "look at"
                                                          << "look  at" << false;
        QTest::addRow("phrase, first word only") << "look at"
                                                 << "look" << false;
        QTest::addRow("after a double blank is not asked") << "cat  n. pl"
                                                           << "cat" << true;
        QTest::addRow("after a double blank is not accepted") << "cat  n. pl"
                                                              << "cat  n. pl" << false;
        // A single blank inside the field is part of the answer, here just before the field's last
        // place.
        QTest::addRow("18 letters, a blank, a letter") << "abcdefghijklmnopqr s"
                                                       << "abcdefghijklmnopqr s" << true;
        // Trimmed, a box holding one blank is empty, and so it matches an empty field.
        QTest::addRow("empty field takes an empty box") << ""
                                                        << " " << true;
    }
    void answerCheck()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // The field is wrapped in Text20 before the check, as isRightAnswer() takes that type
        // rather than a bare string.
        QCOMPARE(isRightAnswer(Text20(field), typed), right);
    }

    // Each list is what successive giveHint() calls return on one word: one more letter a press up
    // to the end of the part that is asked, then back to the first letter, except where the field
    // is filled.
    void hints_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("shown"); // one entry a press
        QTest::addRow("cat starts again after the word")
            << "cat" << QStringList{"c", "ca", "cat", "c", "ca", "cat", "c"};
        QTest::addRow("phrase runs through its blank")
            << "go on" << QStringList{"g", "go", "go ", "go o", "go on", "g"};
        // Hints stop at a double blank, so after "ab" the next press goes back to "a".
        QTest::addRow("what follows a double blank is never shown") << "ab  cd" << QStringList{"a", "ab", "a"};
        // An empty field hints a single blank, on both presses.
        QTest::addRow("empty field") << "" << QStringList{" ", " "};
        QStringList twenty;
        const QString t = QStringLiteral("abcdefghijklmnopqrst");
        // The 20 prefixes of a word that fills the field, then two presses that keep showing the
        // whole word.
        for (int n = 1; n <= 20; ++n)
            twenty.append(t.left(n));
        twenty << t << t; // never starts again
        QTest::addRow("20 letters never start again") << t << twenty;
        QStringList nineteen;
        // A 19-letter word leaves one place of the field free, and the hint goes on to show it as
        // a blank.
        const QString u = QStringLiteral("abcdefghijklmnopqrs");
        for (int n = 1; n <= 19; ++n)
            nineteen.append(u.left(n));
        nineteen << u + ' ' << u + ' '; // the field's one blank, then no further
        QTest::addRow("19 letters go on to the field's blank") << u << nineteen;
    }
    void hints()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, shown);
        // A practice run of the row's one word; each press is compared with the next entry of the
        // list.
        TypeRun run;
        run.start(TypeRunKind::InitData, {word(field)});
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(run.giveHint(), shown.at(i));
            // What the box shows after a hint is never more than the field.
            QVERIFY(run.hintLength() <= Text20::Width);
        }
    }

    // The hint belongs to the word and to the keys typed: resetHint(), next() and previous() each
    // bring it back to the first letter.
    void hintStartsAgainAfterAKeyOrAWordChange()
    {
        TypeRun run;
        run.start(TypeRunKind::InitData, words({"cat", "dog"}));
        QCOMPARE(run.giveHint(), QStringLiteral("c"));
        QCOMPARE(run.giveHint(), QStringLiteral("ca"));
        run.resetHint(); // a key typed between two hints
        QCOMPARE(run.giveHint(), QStringLiteral("c"));
        QCOMPARE(run.next(), TypeRun::Step::Moved);
        QCOMPARE(run.giveHint(), QStringLiteral("d"));
        run.previous();
        QCOMPARE(run.giveHint(), QStringLiteral("c"));
    }

    void endOfTheList_data()
    {
        // Only practice and dictation (InitData, InitListenData) wrap quietly past the last word;
        // the four test kinds return AskRestart.
        QTest::addColumn<TypeRunKind>("kind");
        QTest::addColumn<TypeRun::Step>("atEnd");
        QTest::addRow("section practice wraps") << TypeRunKind::InitData << TypeRun::Step::Wrapped;
        QTest::addRow("section dictation wraps") << TypeRunKind::InitListenData << TypeRun::Step::Wrapped;
        QTest::addRow("section test asks") << TypeRunKind::InitData1 << TypeRun::Step::AskRestart;
        QTest::addRow("section dictation test asks") << TypeRunKind::InitListenData1 << TypeRun::Step::AskRestart;
        QTest::addRow("range test asks") << TypeRunKind::InitTestData << TypeRun::Step::AskRestart;
        QTest::addRow("range dictation test asks") << TypeRunKind::InitListenTestData << TypeRun::Step::AskRestart;
    }
    void endOfTheList()
    {
        QFETCH(TypeRunKind, kind);
        QFETCH(TypeRun::Step, atEnd);
        TypeRun run;
        run.start(kind, words({"one", "two", "three"}));
        // position() counts from 1; the third next() is the one that goes past the end and returns
        // the row's Step.
        QCOMPARE(run.position(), 1);
        QCOMPARE(run.next(), TypeRun::Step::Moved);
        QCOMPARE(run.next(), TypeRun::Step::Moved);
        // Compared after rtrimmed(), so blanks stored after the word do not count.
        QCOMPARE(run.current().English.rtrimmed(), QStringLiteral("three"));
        QCOMPARE(run.next(), atEnd);
        // Either way the run goes on from word 1, in the same order.
        QCOMPARE(run.position(), 1);
        QCOMPARE(run.current().English.rtrimmed(), QStringLiteral("one"));
        QCOMPARE(run.next(), TypeRun::Step::Moved);
        QCOMPARE(run.current().English.rtrimmed(), QStringLiteral("two"));
    }

    void previousFromTheFirstWordIsTheLast()
    {
        TypeRun run;
        run.start(TypeRunKind::InitData, words({"one", "two", "three"}));
        // Stepping back from word 1 goes to the last word, and a second step to word 2, the mirror
        // of the wrap of next().
        run.previous();
        QCOMPARE(run.position(), 3);
        run.previous();
        QCOMPARE(run.current().English.rtrimmed(), QStringLiteral("two"));
    }

    void shortRuns()
    {
        // A last section of one word: every step comes back to it.
        TypeRun run;
        // With one word, next() asks to restart yet stays on position 1, and previous() stays
        // there too.
        run.start(TypeRunKind::InitData1, words({"only"}));
        QCOMPARE(run.count(), 1);
        QCOMPARE(run.next(), TypeRun::Step::AskRestart);
        QCOMPARE(run.position(), 1);
        run.previous();
        QCOMPARE(run.position(), 1);
        QVERIFY(run.answers(QStringLiteral("only")));

        // No words at all (an empty library): one empty word, never a missing one.
        run.start(TypeRunKind::InitData, {});
        QCOMPARE(run.count(), 1);
        // Even this empty run reports Wrapped at its end, as a practice kind, and current() gives
        // a blank word to show.
        QCOMPARE(run.next(), TypeRun::Step::Wrapped);
        QVERIFY(run.current().English.isBlank());
    }

    void startTakesItsOwnWords()
    {
        // What is loaded beneath a run later (a course dialog cancelled
        // reloads the session's words) does not change the run.
        QVector<WordRecord> list = words({"one", "two"});
        TypeRun run;
        run.start(TypeRunKind::InitTestData, list);
        // Reassigning the caller's vector after start() leaves the run at its two words in order,
        // so start() keeps a list of its own.
        list = words({"x"});
        QCOMPARE(run.count(), 2);
        run.next();
        QCOMPARE(run.current().English.rtrimmed(), QStringLiteral("two"));
    }
};

// No application object is created: nothing in these tests needs a widget.
QTEST_APPLESS_MAIN(tst_typerun)
#include "tst_typerun.moc"
