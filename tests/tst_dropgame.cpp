// The reaction-speed game without its window: the lists, the fall clock's
// ticks, the releases and the typed answers.
#include "data/library.h"
#include "data/random.h"
#include "data/words.h"
#include "games/dropgame.h"
#include "tests/testsupport/faults.h"
#include "tests/testsupport/testsupport.h"

#include <QQueue>
#include <QtTest>

#include <algorithm>

namespace {

// Feeds the random generator while it lives. draw(lo, hi, v) makes the next
// RandomBetween(lo, hi) give v; once the queue is empty every draw gives its
// lowest value.
class FedRandom
{
public:
    FedRandom()
    {
        setRandomSource([this] { return m_values.isEmpty() ? 0.0 : m_values.dequeue(); });
    }
    ~FedRandom() { setRandomSource(nullptr); }
    FedRandom(const FedRandom &) = delete;
    FedRandom &operator=(const FedRandom &) = delete;

    void draw(int lo, int hi, int v) { m_values.enqueue((v - lo + 0.5) / (hi - lo + 1)); }
    void raw(double x) { m_values.enqueue(x); }
    // Draws that give their lowest value.
    void lowest(int n)
    {
        for (int i = 0; i < n; ++i)
            m_values.enqueue(0.0);
    }
    bool used() const { return m_values.isEmpty(); }

private:
    QQueue<double> m_values;
};

// Labels 4 pixels a character wide and `height` high; the start line from 0
// to 100 at height 0 (labels start at 2), the floor at 42. A label 8 high
// falls 4 pixels a tick and reaches the floor (its top at 34 or below) on its
// 8th tick of falling, exactly.
struct Board
{
    int height = 8;
    DropGame::Geometry geometry{0, 100, 0, 42};
    DropGame::Measure measure() const
    {
        const int h = height;
        return [h](const QString &text) { return QSize(4 * int(text.size()), h); };
    }
};

DropEntry entry(const QString &english, const QString &chinese = {})
{
    return DropEntry{english, chinese.isEmpty() ? QStringLiteral("义") + english : chinese, false};
}

QVector<DropEntry> entries(const QStringList &english)
{
    QVector<DropEntry> out;
    for (const QString &e : english)
        out.append(entry(e));
    return out;
}

// Starts a game with every label at the left end of the line and the second
// entry released after firstInterval ticks, each later one after the
// intervals given (3 once they run out).
void startGame(DropGame &game, FedRandom &random, const QVector<DropEntry> &list, int firstInterval,
               const QList<int> &intervals = {}, const Board &board = {})
{
    random.lowest(list.size());
    random.draw(2, 8, firstInterval);
    for (int v : intervals)
        random.draw(3, 14, v);
    game.start(list, board.geometry, board.measure());
}

void ticks(DropGame &game, int n)
{
    for (int i = 0; i < n; ++i)
        game.tick();
}

QStringList englishOf(const QVector<DropEntry> &list, int from, int count)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out.append(list.at(i).English.rtrimmed());
    return out;
}

QStringList englishOf(const QVector<WordRecord> &words)
{
    QStringList out;
    for (const WordRecord &w : words)
        out.append(w.English.rtrimmed());
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QList<int> visibleLabels(const DropGame &game)
{
    QList<int> out;
    for (int k = 0; k < game.entryCount(); ++k)
        if (game.label(k).visible)
            out.append(k);
    return out;
}

} // namespace

class tst_dropgame : public QObject
{
    Q_OBJECT
private slots:
    void sectionList_data()
    {
        QTest::addColumn<int>("words");
        QTest::addRow("one word") << 1;
        QTest::addRow("three words") << 3;
        QTest::addRow("full section") << 25;
    }
    void sectionList()
    {
        QFETCH(int, words);
        TestEnvironment env;
        SessionState &s = session();
        s.CurrentWords = numberedWords(words);
        s.CurrentWordCount = qint16(words);
        const QStringList all = englishOf(s.CurrentWords);

        const QVector<DropEntry> list = makeDropList();
        QCOMPARE(list.size(), 2 * words);
        QCOMPARE(sorted(englishOf(list, 0, words)), sorted(all));
        QCOMPARE(sorted(englishOf(list, words, words)), sorted(all));
        // The second half is the order the second shuffle left.
        QCOMPARE(englishOf(list, words, words), englishOf(s.CurrentWords));
        for (const DropEntry &e : list) {
            QVERIFY(!e.Cleared);
            QCOMPARE(e.Chinese.rtrimmed(), QStringLiteral("义") + e.English.rtrimmed().mid(1));
        }
        if (words == 3) // a shuffle of three words always changes their order
            QVERIFY(englishOf(list, 0, words) != all);
    }

    void testList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("words");
        QTest::addRow("sections 1 to 3 of 60 words") << 1 << 3 << 25;
        QTest::addRow("the short last section alone") << 3 << 3 << 10;
    }
    void testList()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, words);
        TestEnvironment env;
        makeBook(env, 60);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
        s.CurrentTestRange.FromSection = from;
        s.CurrentTestRange.ToSection = to;
        QVERIFY(LoadTestWords());
        const QStringList firstDraw = englishOf(s.CurrentWords);
        QCOMPARE(firstDraw.size(), words);

        QVector<DropEntry> list;
        QVERIFY(makeTestDropList(&list));
        QCOMPARE(list.size(), 2 * words);
        QCOMPARE(sorted(englishOf(list, 0, words)), sorted(firstDraw));
        // The second half is a new draw from the range, as the session now holds it.
        const QStringList second = englishOf(list, words, words);
        QCOMPARE(second, englishOf(s.CurrentWords));
        QCOMPARE(QSet<QString>(second.begin(), second.end()).size(), words);
        for (const QString &e : second) {
            const int number = e.mid(1).toInt();
            QVERIFY2(number >= 25 * (from - 1) + 1 && number <= qMin(60, 25 * to), qPrintable(e));
        }
        if (words == 25)
            QVERIFY(sorted(second) != sorted(firstDraw));
    }

    void testListStopsWhenTheSecondDrawFails()
    {
        TestEnvironment env;
        makeBook(env, 60);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
        s.CurrentTestRange.FromSection = 1;
        s.CurrentTestRange.ToSection = 2;
        QVERIFY(LoadTestWords());

        QVector<DropEntry> list;
        FileError error;
        {
            PermissionsEnforced asUser;
            ReadOnlyPath locked(env.path("book.lib"), true);
            QVERIFY(!makeTestDropList(&list, &error));
        }
        QCOMPARE(error.cause, FileError::Cause::NoReadPermission);
        QCOMPARE(list.size(), 25);
    }

    void labelsStartHiddenOnTheStartLine()
    {
        FedRandom random;
        DropGame game;
        random.raw(0.9999); // the highest left edge: the label ends where the line ends
        random.raw(0.0);
        random.draw(2, 8, 8);
        const Board board;
        game.start({entry("apple", QStringLiteral("苹果")), entry("ask", QStringLiteral("一个很长的中文意思"))},
                   board.geometry, board.measure());
        QVERIFY(random.used());

        QCOMPARE(game.entryCount(), 2);
        QCOMPARE(game.label(0).text, QStringLiteral("苹果"));
        QCOMPARE(game.label(0).size, QSize(8, 8));
        QCOMPARE(game.label(0).left, 92);
        QCOMPARE(game.label(1).size, QSize(36, 8));
        QCOMPARE(game.label(1).left, 0);
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(game.label(k).top, 2.0);
            QVERIFY(!game.label(k).visible);
        }
        QCOMPARE(game.FirstTracked(), 1);
        QCOMPARE(game.LastReleased(), 1);
        QCOMPARE(game.counter(), 1);
        QCOMPARE(game.TickCount(), 0);
        QCOMPARE(game.ReleaseInterval(), 8);
        QVERIFY(!game.HintOn());
        QVERIFY(game.running());

        // The hint shows English, sized anew, from the same left edges.
        game.toggleHint();
        QVERIFY(game.HintOn());
        QCOMPARE(game.label(0).text, QStringLiteral("apple"));
        QCOMPARE(game.label(0).size, QSize(20, 8));
        QCOMPARE(game.label(0).left, 92);
        QCOMPARE(game.label(1).text, QStringLiteral("ask"));
        QCOMPARE(game.label(1).left, 0);
        game.toggleHint();
        QCOMPARE(game.label(0).text, QStringLiteral("苹果"));
        QCOMPARE(game.label(0).size, QSize(8, 8));
        QCOMPARE(game.label(0).left, 92);
    }

    void releaseSchedule()
    {
        // A floor far away: nothing lands while the four entries are released.
        FedRandom random;
        DropGame game;
        Board board;
        board.geometry.floorY = 1000;
        startGame(game, random, entries({"a", "b", "c", "d"}), 2, {3, 14, 5}, board);

        struct Expected
        {
            int tick, released, tickCount;
        };
        // Releases on ticks 2, 5 and 19; on tick 24 one is due but all are out.
        // The counter shows each release at once.
        const QList<Expected> expected = {{1, 1, 1},   {2, 2, 0},  {4, 2, 2}, {5, 3, 0},
                                          {18, 3, 13}, {19, 4, 0}, {24, 4, 0}};
        int done = 0;
        for (const Expected &e : expected) {
            ticks(game, e.tick - done);
            done = e.tick;
            QCOMPARE(game.LastReleased(), e.released);
            QCOMPARE(game.counter(), e.released);
            QCOMPARE(game.TickCount(), e.tickCount);
        }
        QVERIFY(random.used());
        QVERIFY(game.running());
    }

    void releasedEntryFallsFromTheNextTick()
    {
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b"}), 2);
        game.tick();
        QCOMPARE(visibleLabels(game), QList<int>{0});
        QCOMPARE(game.label(0).top, 6.0);
        const DropGame::Outcome release = game.tick();
        QVERIFY(release.released);
        QCOMPARE(game.LastReleased(), 2);
        QCOMPARE(game.label(1).top, 2.0);
        QCOMPARE(visibleLabels(game), QList<int>{0});
        game.tick();
        QCOMPARE(visibleLabels(game), (QList<int>{0, 1}));
        QCOMPARE(game.label(0).top, 14.0);
        QCOMPARE(game.label(1).top, 6.0);
    }

    void oddHeightFallsByHalfPixels()
    {
        // 9 high: 4.5 a tick; the floor test (top at 33 or below) is met on
        // the 7th tick, at 33.5.
        FedRandom random;
        DropGame game;
        Board board;
        board.height = 9;
        startGame(game, random, entries({"a", "b"}), 8, {}, board);
        ticks(game, 6);
        QCOMPARE(game.label(0).top, 29.0);
        QVERIFY(game.label(0).visible);
        game.tick();
        QCOMPARE(game.label(0).top, 33.5);
        QVERIFY(!game.label(0).visible);
    }

    void aLabelWithoutHeightStillLands()
    {
        FedRandom random;
        DropGame game;
        Board board;
        board.height = 0;
        startGame(game, random, entries({"", "b"}), 2, {}, board);
        for (int t = 1; t <= 1000 && game.running(); ++t)
            game.tick();
        QVERIFY(!game.running());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::addRow("the word") << "apple"
                                  << "apple" << true;
        QTest::addRow("blanks around the typed word") << "apple"
                                                      << "  apple " << true;
        QTest::addRow("letter case counts") << "apple"
                                            << "Apple" << false;
        QTest::addRow("a part is not the word") << "apple"
                                                << "app" << false;
        QTest::addRow("an empty box") << "apple"
                                      << "" << false;
        QTest::addRow("one blank inside") << "ice cream"
                                          << "ice cream" << true;
        QTest::addRow("cut at two blanks") << "get  up"
                                           << "get" << true;
        QTest::addRow("nothing after two blanks") << "get  up"
                                                  << "get  up" << false;
        QTest::addRow("19 letters") << "abcdefghijklmnopqrs"
                                    << "abcdefghijklmnopqrs" << true;
        QTest::addRow("20 letters") << "abcdefghijklmnopqrst"
                                    << "abcdefghijklmnopqrst" << true;
        QTest::addRow("a 20-letter field is not cut") << "abcdefghijklmnopqrst"
                                                      << "abcdefghijklmnopqrs" << false;
    }
    void answers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        FedRandom random;
        DropGame game;
        startGame(game, random, {entry(field), entry("other")}, 2);
        const DropGame::Outcome out = game.enter(typed);
        QCOMPARE(out.cleared, matches ? QVector<int>{1} : QVector<int>{});
        QCOMPARE(game.entry(1).Cleared, matches);
    }

    void typingClearsEveryOpenEntryOfTheWord()
    {
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"w1", "w2", "w1", "w2"}), 2, {3});
        ticks(game, 6); // entries 1 to 3 falling
        QCOMPARE(game.LastReleased(), 3);
        QCOMPARE(visibleLabels(game), (QList<int>{0, 1, 2}));

        DropGame::Outcome out = game.enter("w1");
        QCOMPARE(out.cleared, (QVector<int>{1, 3}));
        QVERIFY(!out.released);
        QCOMPARE(visibleLabels(game), QList<int>{1});
        QVERIFY(game.entry(1).Cleared && game.entry(3).Cleared && !game.entry(4).Cleared);

        // Cleared entries keep falling, unseen.
        const double top = game.label(0).top;
        game.tick();
        QCOMPARE(game.label(0).top, top + 4);
        QCOMPARE(visibleLabels(game), QList<int>{1});

        // A word typed again finds nothing open; the last open one goes and
        // the screen is clear: the next entry comes at once.
        QVERIFY(game.enter("w1").cleared.isEmpty());
        out = game.enter("w2");
        QCOMPARE(out.cleared, QVector<int>{2});
        QVERIFY(out.released);
        QVERIFY(!out.ended);
        QCOMPARE(game.LastReleased(), 4);
        QCOMPARE(game.counter(), 4);
        QCOMPARE(game.TickCount(), 0);
        QVERIFY(!game.entry(4).Cleared);
    }

    void theFloorEndsTyping()
    {
        // a falls from tick 1 and lands on tick 8, b from tick 3 to tick 10.
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b", "c", "d"}), 2, {14, 14});
        ticks(game, 8);
        QVERIFY(!game.label(0).visible);
        QCOMPARE(game.label(0).top, 34.0);
        QCOMPARE(game.FirstTracked(), 1);

        // The landed entry is still tracked and open: clearing b does not
        // clear the screen, so nothing is released early.
        DropGame::Outcome out = game.enter("b");
        QCOMPARE(out.cleared, QVector<int>{2});
        QVERIFY(!out.released);
        QCOMPARE(game.LastReleased(), 2);
        ticks(game, 2); // b, cleared, lands unseen
        QCOMPARE(game.FirstTracked(), 2);
        QCOMPARE(game.LastReleased(), 2);

        // a is older than the first tracked entry now: it can no longer be typed.
        QVERIFY(game.enter("a").cleared.isEmpty());
        QVERIFY(!game.entry(1).Cleared);
    }

    void aLandedEntryCanBeTypedWhileItIsFirstTracked()
    {
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b", "c", "d"}), 2, {14, 14});
        ticks(game, 9); // a landed on tick 8, b still falling
        QCOMPARE(game.FirstTracked(), 1);
        QVERIFY(game.label(1).visible);
        DropGame::Outcome out = game.enter("a");
        QCOMPARE(out.cleared, QVector<int>{1});
        QVERIFY(!out.released);

        game.tick(); // b lands
        QCOMPARE(game.FirstTracked(), 2);
        QVERIFY(!game.label(1).visible);
        out = game.enter("b");
        QCOMPARE(out.cleared, QVector<int>{2});
        QVERIFY(out.released); // nothing tracked is open any more
        QCOMPARE(game.LastReleased(), 3);
    }

    void clearingTheLastEndsOnlyOnceAllAreReleased()
    {
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b", "c"}), 8);
        DropGame::Outcome out = game.enter("a");
        QVERIFY(out.released && !out.ended);
        out = game.enter("b");
        QVERIFY(out.released && !out.ended);
        QCOMPARE(game.LastReleased(), 3);
        QVERIFY(game.running());
        out = game.enter("c");
        QCOMPARE(out.cleared, QVector<int>{3});
        QVERIFY(!out.released);
        QVERIFY(out.ended);
        QVERIFY(!game.running());

        // The clock has stopped: a tick moves nothing.
        const double top = game.label(2).top;
        QVERIFY(!game.tick().ended);
        QCOMPARE(game.label(2).top, top);
    }

    void withoutTypingTheGameEndsWhenTheLastLands()
    {
        // b is released on tick 2, falls from tick 3 and lands on tick 10.
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b"}), 2);
        for (int t = 1; t <= 9; ++t)
            QVERIFY2(!game.tick().ended, qPrintable(QString::number(t)));
        QVERIFY(game.running());
        QVERIFY(game.tick().ended);
        QVERIFY(!game.running());
        QCOMPARE(game.FirstTracked(), 2);
        QVERIFY(visibleLabels(game).isEmpty());

        // After the end question was answered no: Enter still clears what is
        // tracked, and finding it all cleared ends the game again.
        DropGame::Outcome out = game.enter("a");
        QVERIFY(out.cleared.isEmpty());
        QVERIFY(!out.ended);
        out = game.enter("b");
        QCOMPARE(out.cleared, QVector<int>{2});
        QVERIFY(out.ended);
        QVERIFY(game.enter("").ended);
        QVERIFY(!game.running());
    }

    void clearForgetsTheGame()
    {
        FedRandom random;
        DropGame game;
        startGame(game, random, entries({"a", "b"}), 2);
        game.clear();
        QCOMPARE(game.entryCount(), 0);
        QVERIFY(!game.running());
        QVERIFY(!game.tick().ended);
        const DropGame::Outcome out = game.enter("a");
        QVERIFY(out.cleared.isEmpty() && !out.released && !out.ended);
    }
};

QTEST_GUILESS_MAIN(tst_dropgame)
#include "tst_dropgame.moc"
