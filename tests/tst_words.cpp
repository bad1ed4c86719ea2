// Loading sections and range tests, shuffling and the random helpers.
#include "data/random.h"
#include "data/words.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

namespace {
// Collects each word's English text with trailing spaces removed, so the list can be compared with
// plain strings such as "w3" no matter how the field is padded.
QStringList englishOf(const QVector<WordRecord> &words)
{
    QStringList out;
    for (const WordRecord &w : words)
        out.append(w.English.rtrimmed());
    return out;
}

} // namespace

class tst_words : public QObject
{
    Q_OBJECT
private slots:
    // Sections are 25 words long, so section n covers records 25(n-1)+1 to 25n. For example, 60
    // words in section 3 gives records 51 to 60, which is 10 words. A section past the end of a
    // 50-word book still yields 25 words, all blank. A book with no words yields a count of 1.
    void loadSectionWords_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // clang-format off
        QTest::addRow("60 words, section 1") << 60 << 1 << 25 << "w1" << "w25";
        QTest::addRow("60 words, section 2") << 60 << 2 << 25 << "w26" << "w50";
        QTest::addRow("60 words, short section 3") << 60 << 3 << 10 << "w51" << "w60";
        QTest::addRow("50 words, full section 2") << 50 << 2 << 25 << "w26" << "w50";
        QTest::addRow("section past the end reads empty") << 50 << 4 << 25 << "" << "";
        QTest::addRow("empty library gives one empty word") << 0 << 1 << 1 << "" << "";
        // clang-format on
    }
    void loadSectionWords()
    {
        QFETCH(int, bookWords);
        QFETCH(int, section);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        TestEnvironment env;
        // The rows rely on makeBook writing book.lib, titled 测试书, with records w1 to wN whose
        // Chinese is 义1 to 义N.
        makeBook(env, bookWords);
        SessionState &s = session();
        s.CurrentStudent.BookFile = QStringLiteral("book.lib");
        s.CurrentStudent.Section = section;
        LoadSectionWords();
        // CurrentWordCount is compared through int because the expected value is an int, while
        // session().CurrentWordCount is compared as qint16 further down.
        QCOMPARE(int(s.CurrentWordCount), count);
        QCOMPARE(s.CurrentWords.size(), count);
        QCOMPARE(s.CurrentWords.first().English.rtrimmed(), first);
        QCOMPARE(s.CurrentWords.last().English.rtrimmed(), last);
        QCOMPARE(s.CurrentLibrary.Title.trimmed(), QStringLiteral("测试书"));
        // first.mid(1) drops the leading "w", so "w51" is expected to pair with "义51".
        if (!first.isEmpty()) // unscrambled, phonetic untouched
            QCOMPARE(s.CurrentWords.first().Chinese.rtrimmed(), QStringLiteral("义") + first.mid(1));
    }

    void loadSectionWordsFromMissingBook()
    {
        TestEnvironment env;
        makeBook(env, 30);
        // The named book is not in the folder, so LoadSectionWords creates it before reading it.
        session().CurrentStudent.BookFile = QStringLiteral("gone.lib");
        session().CurrentStudent.Section = 1;
        LoadSectionWords();
        // Created empty, read as an empty library: one empty word.
        QCOMPARE(session().CurrentWordCount, qint16(1));
        QCOMPARE(session().CurrentWords.size(), 1);
        QVERIFY(QFile::exists(env.path("gone.lib")));
        // A file name that leads out of the program folder is not opened or created.
        session().CurrentStudent.BookFile = QStringLiteral("../escape.lib");
        LoadSectionWords();
        // After the refused name the word list still holds 25 entries, while the earlier missing
        // book gave 1.
        QCOMPARE(session().CurrentWords.size(), 25);
        QVERIFY(!QFile::exists(env.path("../escape.lib")));
    }

    // Each row gives the bounds that every pick must fall in. With 40 words and sections 2 to 2,
    // only records 26 to 40 exist, so picks run 1 to 15 and pick k names record 25 + k. With
    // sections 1 to 2 of the same book, picks run 1 to 40 and 25 of them are drawn.
    void loadTestWords_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("hi");          // picks are a subset of 1..hi
        QTest::addColumn<int>("firstRecord"); // record number of pick 1
        QTest::addRow("range ends with the short section") << 40 << 1 << 2 << 25 << 40 << 1;
        QTest::addRow("only the short section") << 40 << 2 << 2 << 15 << 15 << 26;
        QTest::addRow("range before the last section") << 100 << 2 << 3 << 25 << 50 << 26;
        QTest::addRow("whole book of full sections") << 100 << 1 << 4 << 25 << 100 << 1;
        // From 3 and to 2 are handled as sections 2 to 3, so the records start at 26, as in the
        // row above.
        QTest::addRow("reversed range is put in order") << 100 << 3 << 2 << 25 << 50 << 26;
    }
    void loadTestWords()
    {
        QFETCH(int, bookWords);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(int, hi);
        QFETCH(int, firstRecord);
        TestEnvironment env;
        makeBook(env, bookWords);
        SessionState &s = session();
        // Picks are random, so the checks run over 20 draws. Every round must give distinct picks
        // inside 1 to hi.
        for (int round = 0; round < 20; ++round) {
            s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
            s.CurrentTestRange.FromSection = from;
            s.CurrentTestRange.ToSection = to;
            LoadTestWords();
            QCOMPARE(int(s.CurrentWordCount), count);
            QCOMPARE(s.CurrentWords.size(), count);
            QCOMPARE(s.PickedIndexes.size(), count);
            QSet<int> seen;
            for (int i = 0; i < count; ++i) {
                const int k = s.PickedIndexes[i];
                QVERIFY2(k >= 1 && k <= hi, qPrintable(QString::number(k)));
                QVERIFY(!seen.contains(k));
                seen.insert(k);
                // The word is the record the pick names.
                QCOMPARE(s.CurrentWords[i].English.rtrimmed(), QStringLiteral("w%1").arg(firstRecord + k - 1));
            }
            // A 15-word section can only give 15 distinct picks, so every value from 1 to 15 must
            // appear.
            if (count < 25) // the short section alone: all its words, in some order
                QCOMPARE(int(seen.size()), hi);
        }
    }

    // Stored ranges the dialog would never make: the range is brought into
    // shape without any arithmetic overflowing, and every word drawn lies
    // past the book's end, so it reads empty.
    void hostileRangesStayInBounds_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("wantFrom");
        QTest::addColumn<int>("wantTo");
        // Ranges are kept at most 1310 sections wide. From 2147481000 the top becomes 2147481000 +
        // 1309 = 2147482309. A reversed full range becomes 1 to 1310. Section numbers 2147483392
        // to 2147483647 span only 256 sections, so they are kept.
        QTest::addRow("at the largest section numbers") << 2147483392 << 2147483647 << 2147483392 << 2147483647;
        QTest::addRow("wider than the draw can number") << 2147481000 << 2147483647 << 2147481000 << 2147482309;
        QTest::addRow("reversed across the whole range") << 2147483647 << int(-2147483647 - 1) << 1 << 1310;
    }
    void hostileRangesStayInBounds()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, wantFrom);
        QFETCH(int, wantTo);
        TestEnvironment env;
        makeBook(env, 100);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
        s.CurrentTestRange.FromSection = from;
        s.CurrentTestRange.ToSection = to;
        QVERIFY(LoadTestWords());
        QCOMPARE(s.CurrentTestRange.FromSection, wantFrom);
        QCOMPARE(s.CurrentTestRange.ToSection, wantTo);
        QCOMPARE(int(s.CurrentWordCount), 25);
        // The span counts 25 picks per section: 1310 × 25 = 32750 in the widest rows and 256 × 25
        // = 6400 in the first.
        const int span = (wantTo - wantFrom + 1) * 25;
        QSet<int> seen;
        for (int i = 0; i < 25; ++i) {
            QVERIFY(s.PickedIndexes[i] >= 1 && s.PickedIndexes[i] <= span);
            seen.insert(s.PickedIndexes[i]);
            // The 100-word book has four sections, so any range starting past section 4 can only
            // draw blank words. The range starting at 1 may hit real ones.
            if (wantFrom > 4)
                QVERIFY(s.CurrentWords[i].English.isBlank());
        }
        QCOMPARE(seen.size(), 25);
    }

    void shuffleWordsKeepsAPermutationOfTheRightParity()
    {
        TestEnvironment env;
        SessionState &s = session();
        for (int n : {1, 2, 3, 4, 25}) {
            for (int round = 0; round < 50; ++round) {
                s.CurrentWords = numberedWords(n);
                s.CurrentWordCount = qint16(n);
                ShuffleWords();
                QStringList got = englishOf(s.CurrentWords);
                QStringList want = englishOf(numberedWords(n));
                // One word has nowhere to go. The rows also require two words to come back in
                // their original order and three words never to stay in place.
                if (n == 1 || n == 2)
                    QCOMPARE(got, want); // one word stays, two words come back in order
                if (n == 3)
                    QVERIFY(got != want); // three words always move
                // Sorting both lists shows the result is a rearrangement of the same words, with
                // none lost or repeated.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                QCOMPARE(got, want);
            }
        }
    }

    void randomBetweenCoversItsRangeAndNoMore()
    {
        TestEnvironment env;
        QSet<int> seen;
        // 2000 draws from 1 to 4 must stay inside the range and reach all four values, so both
        // ends are included.
        for (int i = 0; i < 2000; ++i) {
            const int v = RandomBetween(1, 4);
            QVERIFY(v >= 1 && v <= 4);
            seen.insert(v);
        }
        QCOMPARE(seen.size(), 4);
        QCOMPARE(RandomBetween(1, 1), 1);
        // When the low end is above the high end, the low end comes back.
        QCOMPARE(RandomBetween(5, 4), 5);
        // A value just below 1 still gives hi, never hi + 1.
        setRandomSource([] { return 0.99999999999; });
        QCOMPARE(RandomBetween(1, 32767), 32767);
        setRandomSource([] { return 0.0; });
        QCOMPARE(RandomBetween(-3, 3), -3);
    }

    void randomHelpersAlwaysEnd()
    {
        TestEnvironment env;
        // No allowed value: they still return.
        QCOMPARE(RandomBetweenExcept(1, 1, 1), 1);
        // The third argument of RandomUnpicked is one more than the number of leading picks that
        // are refused. Here 4 refuses all of 1, 2 and 3, yet a value in range is still returned.
        const int v = RandomUnpicked(1, 3, 4, {1, 2, 3});
        QVERIFY(v >= 1 && v <= 3);
        // A source stuck on a refused value: the draw still ends, on an allowed value.
        setRandomSource([] { return 0.0; });
        QCOMPARE(RandomBetweenExcept(1, 5, 1) == 1, false);
        const int u = RandomUnpicked(1, 3, 2, {1, 0, 0});
        QVERIFY(u == 2 || u == 3);
    }

    void randomHelpersHonourTheirExclusions()
    {
        TestEnvironment env;
        QSet<int> seen;
        for (int i = 0; i < 500; ++i) {
            const int v = RandomBetweenExcept(1, 4, 2);
            QVERIFY(v != 2);
            seen.insert(v);
        }
        // 500 draws must reach every value of 1 to 4 except the refused 2.
        QCOMPARE(seen, (QSet<int>{1, 3, 4}));
        for (int i = 0; i < 200; ++i) {
            // With 3 as the third argument, only 4 and 1 are refused, so 99 plays no part.
            const int v = RandomUnpicked(1, 5, 3, {4, 1, 99}); // only the first two picks count
            QVERIFY(v == 2 || v == 3 || v == 5);
        }
    }

    void seededGeneratorRepeats()
    {
        TestEnvironment env;
        // Seeding with the same value twice must give the same 20 draws.
        seedRandom(7);
        QList<int> a, b;
        for (int i = 0; i < 20; ++i)
            a.append(RandomBetween(1, 1000));
        seedRandom(7);
        for (int i = 0; i < 20; ++i)
            b.append(RandomBetween(1, 1000));
        QCOMPARE(a, b);
    }
};

// QTEST_GUILESS_MAIN runs these tests without a widget application, since none of them shows a
// window.
QTEST_GUILESS_MAIN(tst_words)
#include "tst_words.moc"
