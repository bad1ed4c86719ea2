// Building multiple-choice questions: properties over many seeds.
#include "data/choicequestions.h"
#include "data/library.h"
#include "data/random.h"
#include "data/words.h"
#include "tests/testsupport/faults.h"
#include "tests/testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

const Text20 &promptOf(const WordRecord &w, PromptField p)
{
    return p == PromptField::English ? w.English : w.Chinese;
}

const Text20 &optionOf(const WordRecord &w, PromptField p)
{
    return p == PromptField::English ? w.Chinese : w.English;
}

QString show(const ChoiceQuestion &q)
{
    QStringList options;
    for (const Text20 &o : q.Options)
        options.append(QLatin1Char('[') + o.rtrimmed() + QLatin1Char(']'));
    return QStringLiteral("%1 -> %2, answer %3").arg(q.Prompt.rtrimmed(), options.join(QLatin1Char(' '))).arg(q.Answer);
}

// What is wrong with q as the question for word j of words with prompt field
// p, or an empty text. A question gives the word's own field, its right option
// in the answer's slot, and for every other slot a text of another word that
// is not a second right answer and not offered twice; a slot stays blank only
// when no such text is left.
QString faultOf(const ChoiceQuestion &q, const QVector<WordRecord> &words, int j, PromptField p)
{
    const Text20 &prompt = promptOf(words[j], p);
    const Text20 &right = optionOf(words[j], p);
    if (q.Prompt != prompt)
        return QStringLiteral("prompt is not word %1's: ").arg(j + 1) + show(q);
    if (q.Answer < 1 || q.Answer > 4)
        return QStringLiteral("answer out of range: ") + show(q);
    if (q.Options[q.Answer - 1] != right)
        return QStringLiteral("right option not in the answer's slot: ") + show(q);

    // The texts a distractor may have: another word's, neither the right text
    // nor belonging to a word with the same prompt.
    QSet<QString> allowed;
    for (int k = 0; k < words.size(); ++k)
        if (k != j && promptOf(words[k], p) != prompt && optionOf(words[k], p) != right)
            allowed.insert(optionOf(words[k], p).text());
    QSet<QString> offered;
    for (int slot = 0; slot < 4; ++slot) {
        if (slot == q.Answer - 1)
            continue;
        const Text20 &o = q.Options[slot];
        if (isEmptyOption(q, slot))
            continue;
        if (!allowed.contains(o.text()))
            return QStringLiteral("option %1 may not be offered: ").arg(slot + 1) + show(q);
        if (offered.contains(o.text()))
            return QStringLiteral("option %1 offered twice: ").arg(slot + 1) + show(q);
        offered.insert(o.text());
    }
    if (offered.size() != qMin<qsizetype>(3, allowed.size()))
        return QStringLiteral("a slot left blank while a distractor was free: ") + show(q);
    return {};
}

// The fault of the first question of a build that has one.
QString faultOfBuild(const QVector<ChoiceQuestion> &set, const QVector<WordRecord> &englishHalf,
                     const QVector<WordRecord> &chineseHalf)
{
    const int n = int(englishHalf.size());
    if (set.size() != n + chineseHalf.size())
        return QStringLiteral("%1 questions for %2 + %3 words").arg(set.size()).arg(n).arg(chineseHalf.size());
    for (int j = 0; j < n; ++j)
        if (const QString fault = faultOf(set[j], englishHalf, j, PromptField::English); !fault.isEmpty())
            return QStringLiteral("question %1: ").arg(j + 1) + fault;
    for (int j = 0; j < chineseHalf.size(); ++j)
        if (const QString fault = faultOf(set[n + j], chineseHalf, j, PromptField::Chinese); !fault.isEmpty())
            return QStringLiteral("question %1: ").arg(n + j + 1) + fault;
    return {};
}

void useWords(const QVector<WordRecord> &words)
{
    session().CurrentWords = words;
    session().CurrentWordCount = qint16(words.size());
}

// A seed that differs from run to run, unless QB_SEED gives one.
quint64 runSeed()
{
    bool ok = false;
    const quint64 fixed = qEnvironmentVariable("QB_SEED").toULongLong(&ok);
    return ok ? fixed : QRandomGenerator::global()->generate64();
}

} // namespace

class tst_choicequestions : public QObject
{
    Q_OBJECT
private slots:
    // Section builds over many seeds, on lists with distinct texts and with
    // repeated ones: every question fits its word, and the meaning-prompt
    // half asks the same words in the same order. With fewer than four
    // usable texts the build ends, leaving slots blank; with a stuck random
    // source it ends too.
    void everyQuestionFitsItsWord_data()
    {
        QTest::addColumn<QVector<WordRecord>>("words");
        QTest::addRow("25 distinct words") << numberedWords(25);
        QTest::addRow("4 distinct words") << numberedWords(4);
        QTest::addRow("5 distinct words") << numberedWords(5);
        QTest::addRow("3 words") << numberedWords(3);
        QTest::addRow("2 words") << numberedWords(2);
        QTest::addRow("1 word") << numberedWords(1);
        QTest::addRow("one empty word (empty library)") << QVector<WordRecord>{WordRecord()};

        QVector<WordRecord> twoMeanings = numberedWords(4);
        twoMeanings[3].Chinese = twoMeanings[0].Chinese;
        QTest::addRow("4 words, two equal meanings") << twoMeanings;

        QVector<WordRecord> shared = numberedWords(25);
        for (int i : {4, 11, 23})
            shared[i].Chinese = QStringLiteral("共同义");
        shared[7].Chinese = shared[8].Chinese;
        QTest::addRow("25 words, repeated meanings") << shared;

        QVector<WordRecord> homonyms = numberedWords(6);
        homonyms[2].English = homonyms[0].English;
        QTest::addRow("6 words, two spelt the same") << homonyms;

        QVector<WordRecord> sameMeaning = numberedWords(5);
        for (WordRecord &w : sameMeaning)
            w.Chinese = QStringLiteral("义");
        QTest::addRow("5 words, all one meaning") << sameMeaning;
    }
    void everyQuestionFitsItsWord()
    {
        QFETCH(QVector<WordRecord>, words);
        TestEnvironment env;
        const std::function<double()> stuck[] = {[] { return 0.0; }, [] { return std::nextafter(1.0, 0.0); }};
        for (int run = 0; run < 300 + 2; ++run) {
            if (run < 300)
                seedRandom(quint64(run));
            else
                setRandomSource(stuck[run - 300]);
            // A longer set from before: the build replaces it whole.
            session().ChoiceQuestions = QVector<ChoiceQuestion>(60, ChoiceQuestion{Text20("旧"), {}, 1});
            useWords(words);
            BuildChoiceQuestions();
            const QString fault = faultOfBuild(session().ChoiceQuestions, words, words);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(run) + fault));
            QCOMPARE(session().CurrentWords, words);
        }
    }

    // Over many builds each slot holds the right option a quarter of the
    // time. With M questions, Hoeffding's inequality bounds the chance that
    // one slot's share strays t or more from 1/4 by 2 exp(-2 M t^2); over
    // the four slots by 8 exp(-2 M t^2). t = sqrt(ln(8e6) / (2 M)) makes that
    // one in a million: with M = 100,000 questions, t = 0.00892, so each
    // slot must count within 25,000 +- 891. A fault that moves a slot's share
    // by a point (to 24 or 26 %) is caught.
    void rightOptionFillsEachSlotAQuarterOfTheTime()
    {
        TestEnvironment env;
        const QVector<WordRecord> words = numberedWords(25);
        const int builds = 2000;
        const double questions = builds * 2.0 * words.size();
        const double t = std::sqrt(std::log(8e6) / (2 * questions));
        const quint64 seed = runSeed();
        std::array<int, 4> right{};
        for (int b = 0; b < builds; ++b) {
            seedRandom(seed + quint64(b));
            useWords(words);
            BuildChoiceQuestions();
            for (const ChoiceQuestion &q : std::as_const(session().ChoiceQuestions)) {
                QVERIFY(q.Answer >= 1 && q.Answer <= 4);
                ++right[q.Answer - 1];
            }
        }
        for (int slot = 0; slot < 4; ++slot) {
            const double share = right[slot] / questions;
            QVERIFY2(std::abs(share - 0.25) < t, qPrintable(QStringLiteral("slot %1 right in %2 of %3 questions "
                                                                           "(allowed 0.25 +- %4); QB_SEED=%5")
                                                                .arg(slot + 1)
                                                                .arg(right[slot])
                                                                .arg(questions)
                                                                .arg(t)
                                                                .arg(seed)));
        }
    }

    // A range test's second half is a new draw from the range, shuffled, and
    // the meaning prompts are the words it leaves in CurrentWords.
    void testBuildAsksANewDrawInItsSecondHalf_data()
    {
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        // A draw of 25 from 100 words brings other words; the short section
        // alone has only its 15 words to draw, in another order.
        QTest::addColumn<bool>("sameWords");
        QTest::addRow("four sections") << 100 << 1 << 4 << 25 << false;
        QTest::addRow("only the short last section") << 40 << 2 << 2 << 15 << true;
    }
    void testBuildAsksANewDrawInItsSecondHalf()
    {
        QFETCH(int, bookWords);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(bool, sameWords);
        TestEnvironment env;
        makeBook(env, bookWords);
        SessionState &s = session();
        QSet<QString> bookEnglish;
        for (const WordRecord &w : numberedWords(bookWords))
            bookEnglish.insert(w.English.text());
        int changed = 0;
        for (int run = 0; run < 30; ++run) {
            seedRandom(quint64(run));
            s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
            s.CurrentTestRange.FromSection = from;
            s.CurrentTestRange.ToSection = to;
            QVERIFY(LoadTestWords());
            const QVector<WordRecord> first = s.CurrentWords;
            QCOMPARE(first.size(), count);
            QVERIFY(BuildTestChoiceQuestions());
            const QVector<WordRecord> second = s.CurrentWords;
            QCOMPARE(int(s.CurrentWordCount), count);
            QCOMPARE(second.size(), count);
            const QString fault = faultOfBuild(s.ChoiceQuestions, first, second);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(run) + fault));
            QSet<QString> firstSet, secondSet;
            for (int i = 0; i < count; ++i) {
                QVERIFY(bookEnglish.contains(second[i].English.text()));
                firstSet.insert(first[i].English.text());
                secondSet.insert(second[i].English.text());
            }
            QCOMPARE(secondSet.size(), count);
            if (sameWords)
                QCOMPARE(secondSet, firstSet);
            changed += sameWords ? first != second : firstSet != secondSet;
        }
        // Each run draws anew: the chance that 30 draws repeat the first
        // every time is nil.
        QVERIFY(changed > 0);
    }

    // When the library cannot be read for the new draw, the build says so
    // and still gives a whole set.
    void testBuildReportsAnUnreadableLibrary()
    {
        TestEnvironment env;
        makeBook(env, 100);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
        s.CurrentTestRange.FromSection = 1;
        s.CurrentTestRange.ToSection = 4;
        QVERIFY(LoadTestWords());
        FileError error;
        bool ok = true;
        {
            PermissionsEnforced asUser;
            ReadOnlyPath locked(env.path("book.lib"), true);
            ok = BuildTestChoiceQuestions(&error);
        }
        QVERIFY(!ok);
        QCOMPARE(error.cause, FileError::Cause::NoReadPermission);
        QCOMPARE(s.ChoiceQuestions.size(), 2 * int(s.CurrentWordCount));
    }
};

QTEST_GUILESS_MAIN(tst_choicequestions)
#include "tst_choicequestions.moc"
