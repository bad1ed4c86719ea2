// The pair games without their windows: the deal, the pick and compare of two
// cells, the clicks made while a pair is held, and the keyboard moves.
#include "data/random.h"
#include "games/pairgame.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

Q_DECLARE_METATYPE(CellMove)

namespace {

// Draws that make RandomBetween(1, n) give each of values in turn.
void feedDraws(const QList<int> &values, int n)
{
    auto queue = std::make_shared<QList<int>>(values);
    setRandomSource([queue, n] {
        const int v = queue->isEmpty() ? 1 : queue->takeFirst();
        return (v - 1 + 0.5) / n;
    });
}

// A game whose effects are written to a log, in the order they happen.
struct Recorder
{
    QStringList log;
    std::function<void(const QString &)> onSound; // runs inside a sound, as clicks made meanwhile would

    PairGame::Effects effects()
    {
        PairGame::Effects fx;
        fx.showNow = [this](int cell) { log << QStringLiteral("paint %1").arg(cell); };
        fx.sound = [this](const QString &name, int flags) {
            log << QStringLiteral("%1/%2").arg(name).arg(flags);
            if (onSound)
                onSound(name);
        };
        fx.wait = [this](int s) { log << QStringLiteral("wait %1").arg(s); };
        return fx;
    }
};

const PairGame::Rules eyeRules{50, true, 0};
const PairGame::Rules memoryRules{30, false, 1};

// Cells of the board holding word k: its meaning first, then its English.
QPair<int, int> cellsOf(const PairGame &game, int k)
{
    int chinese = -1, english = -1;
    for (int n = 0; n < game.cellCount(); ++n) {
        const PairCard &c = game.cell(n).card;
        if (c.word != k)
            continue;
        (c.text.startsWith(QStringLiteral("义")) ? chinese : english) = n;
    }
    return {chinese, english};
}

// Two cells holding different words.
QPair<int, int> twoWords(const PairGame &game)
{
    return {cellsOf(game, 1).first, cellsOf(game, 2).second};
}

} // namespace

class tst_pairgame : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { seedRandom(1); }

    // Meanings first, English after, then each cell in turn swaps with the
    // drawn one, texts and numbers together.
    void dealSwapsInOrder()
    {
        feedDraws({2, 4, 1, 3}, 4);
        const QVector<PairCard> cards = dealPairCards(numberedWords(2), 2);
        // [义1 义2 w1 w2] → n=1,m=2 → [义2 义1 w1 w2] → n=2,m=4 → [义2 w2 w1 义1]
        // → n=3,m=1 → [w1 w2 义2 义1] → n=4,m=3 → [w1 w2 义1 义2]
        QCOMPARE(cards.size(), 4);
        const QStringList texts{cards[0].text.trimmed(), cards[1].text.trimmed(), cards[2].text.trimmed(),
                                cards[3].text.trimmed()};
        QCOMPARE(texts, (QStringList{"w1", "w2", "义1", "义2"}));
        QCOMPARE((QList<int>{cards[0].word, cards[1].word, cards[2].word, cards[3].word}), (QList<int>{1, 2, 1, 2}));
        // Texts are kept as stored, trailing blanks and all.
        QCOMPARE(cards[0].text.size(), 20);
    }

    void dealPairsEveryWordOnce_data()
    {
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<int>("pairs");
        QTest::addRow("eye, 25 words") << 25 << 25;
        QTest::addRow("memory, 15 of 20 words") << 20 << 15;
        QTest::addRow("memory, 15 of 25 words") << 25 << 15;
    }
    void dealPairsEveryWordOnce()
    {
        QFETCH(int, wordCount);
        QFETCH(int, pairs);
        const QVector<WordRecord> list = numberedWords(wordCount);
        QSet<QList<int>> orders;
        for (int seed = 1; seed <= 50; ++seed) {
            seedRandom(seed);
            const QVector<PairCard> cards = dealPairCards(list, pairs);
            QCOMPARE(cards.size(), 2 * pairs);
            QMap<int, QStringList> byWord;
            QList<int> order;
            for (const PairCard &c : cards) {
                byWord[c.word] << c.text.trimmed();
                order << c.word;
            }
            // Words 1 … pairs, each on two cells: its meaning and its English.
            QCOMPARE(byWord.size(), pairs);
            QCOMPARE(byWord.firstKey(), 1);
            QCOMPARE(byWord.lastKey(), pairs);
            for (auto it = byWord.begin(); it != byWord.end(); ++it) {
                QStringList t = it.value();
                t.sort();
                QCOMPARE(t, (QStringList{QStringLiteral("w%1").arg(it.key()), QStringLiteral("义%1").arg(it.key())}));
            }
            orders.insert(order);
        }
        QVERIFY(orders.size() > 45); // the swaps do mix the board
    }

    void startShowsTheBoard_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<int>("shown");
        QTest::addRow("eye") << true << 25 << 50;
        QTest::addRow("memory") << false << 20 << 30;
        QTest::addRow("eye from too few words") << true << 24 << 48;
    }
    void startShowsTheBoard()
    {
        QFETCH(bool, eye);
        QFETCH(int, wordCount);
        QFETCH(int, shown);
        QList<int> changed;
        PairGame::Effects fx;
        fx.changed = [&](int n) { changed << n; };
        PairGame game(eye ? eyeRules : memoryRules, fx);
        game.start(numberedWords(wordCount));
        QCOMPARE(game.shownCount(), shown);
        QCOMPARE(changed.size(), game.cellCount());
        QCOMPARE(game.selectedCell(), int(PairGame::NoCell));
        for (int n = 0; n < game.cellCount(); ++n) {
            const PairGame::Cell &c = game.cell(n);
            QCOMPARE(c.look, PairGame::Look::Normal);
            // The eye shows every text; the memory game's cards lie face down.
            QCOMPARE(c.labelShown, eye && c.shown);
            QCOMPARE(c.shown, c.card.word != 0);
        }
    }

    // Two picks, each game: the log of effects and the cells afterwards.
    void twoPicks_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addColumn<QString>("second"); // "pair", "other word", "same cell"
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("removed");
        const QString first = QStringLiteral("s01.lib/1");
        QTest::addRow("eye, a pair") << true << "pair" << QStringList{first, "paint B", "sclose.lib/0"} << true;
        QTest::addRow("eye, another word")
            << true << "other word" << QStringList{first, "paint B", "snone.lib/0"} << false;
        QTest::addRow("eye, the picked cell again")
            << true << "same cell" << QStringList{first, "paint B", "snone.lib/0"} << false;
        QTest::addRow("memory, a pair") << false << "pair" << QStringList{first, "paint B", "sclose.lib/0", "wait 1"}
                                        << true;
        QTest::addRow("memory, another word")
            << false << "other word" << QStringList{first, "paint B", "snone.lib/0", "wait 1"} << false;
        QTest::addRow("memory, the picked cell again")
            << false << "same cell" << QStringList{first, "paint B", "snone.lib/0", "wait 1"} << false;
    }
    void twoPicks()
    {
        QFETCH(bool, eye);
        QFETCH(QString, second);
        QFETCH(QStringList, log);
        QFETCH(bool, removed);
        Recorder rec;
        PairGame game(eye ? eyeRules : memoryRules, rec.effects());
        game.start(numberedWords(25));
        const QPair<int, int> pair = cellsOf(game, 3);
        const int a = pair.second; // English first: either order pairs
        const int b = second == "pair" ? pair.first : second == "same cell" ? a : cellsOf(game, 4).first;

        // While the pair is held, both cards show picked with their text.
        rec.onSound = [&](const QString &name) {
            if (name == QStringLiteral("s01.lib"))
                return;
            QVERIFY(game.holding());
            QCOMPARE(game.cell(a).look, PairGame::Look::Picked);
            QCOMPARE(game.cell(b).look, PairGame::Look::Picked);
            QVERIFY(game.cell(a).labelShown && game.cell(b).labelShown);
        };
        game.click(a);
        QCOMPARE(game.selectedCell(), a);
        QCOMPARE(game.cell(a).look, PairGame::Look::Picked);
        QVERIFY(game.cell(a).labelShown);
        game.click(b);

        log.replaceInStrings(QStringLiteral("paint B"), QStringLiteral("paint %1").arg(b));
        QCOMPARE(rec.log, log);
        QCOMPARE(game.selectedCell(), int(PairGame::NoCell));
        QVERIFY(!game.holding());
        for (int n : {a, b}) {
            const PairGame::Cell &c = game.cell(n);
            QCOMPARE(c.shown, !removed);
            QCOMPARE(c.labelShown, !removed && eye);
            if (!removed)
                QCOMPARE(c.look, PairGame::Look::Normal);
        }
        QCOMPARE(game.shownCount(), game.cellCount() - (removed ? 2 : 0));

        // A removed cell no longer reacts; a restored one starts a new pair.
        rec.log.clear();
        game.click(a);
        QCOMPARE(rec.log, removed ? QStringList{} : QStringList{"s01.lib/1"});
    }

    // Pairs go by word number: two words with the same meaning (or the same
    // English) do not pair across.
    void sameTextDoesNotPair()
    {
        Recorder rec;
        PairGame game(eyeRules, rec.effects());
        QVector<WordRecord> list = numberedWords(25);
        list[0] = word(QStringLiteral("big"), {}, QStringLiteral("大的"));
        list[1] = word(QStringLiteral("large"), {}, QStringLiteral("大的"));
        list[2] = word(QStringLiteral("bank"), {}, QStringLiteral("银行"));
        list[3] = word(QStringLiteral("bank"), {}, QStringLiteral("河岸"));
        game.start(list);
        auto cellWith = [&](const QString &text, int k) {
            for (int n = 0; n < game.cellCount(); ++n)
                if (game.cell(n).card.text.trimmed() == text && game.cell(n).card.word == k)
                    return n;
            return -1;
        };
        const QList<QPair<int, int>> across{{cellWith("大的", 1), cellWith("large", 2)},
                                            {cellWith("大的", 2), cellWith("big", 1)},
                                            {cellWith("大的", 1), cellWith("大的", 2)},
                                            {cellWith("bank", 3), cellWith("河岸", 4)}};
        for (const auto &[a, b] : across) {
            QVERIFY(a >= 0 && b >= 0);
            rec.log.clear();
            game.click(a);
            game.click(b);
            QCOMPARE(rec.log.last(), QStringLiteral("snone.lib/0"));
            QVERIFY(game.cell(a).shown && game.cell(b).shown);
        }
        game.click(cellWith("大的", 2));
        game.click(cellWith("large", 2));
        QCOMPARE(rec.log.last(), QStringLiteral("sclose.lib/0"));
    }

    // Clicks made while a pair is held run afterwards, in the order made, on
    // the board as the held pair left it.
    void clicksDuringTheHoldRunAfterwardsInOrder()
    {
        Recorder rec;
        PairGame game(memoryRules, rec.effects());
        game.start(numberedWords(15));
        const QPair<int, int> one = cellsOf(game, 1), two = cellsOf(game, 2), three = cellsOf(game, 3);
        QStringList after;
        bool clicked = false;
        rec.onSound = [&](const QString &name) {
            if (clicked || name != QStringLiteral("sclose.lib"))
                return;
            clicked = true;
            // Made during the held pair of word 1: a click on one of its
            // cells (gone by then), then a pair of word 2, then a card of
            // word 3, which the pair of word 2 must not swallow.
            game.click(one.first);
            game.click(two.first);
            game.click(two.second);
            game.click(three.first);
            QCOMPARE(rec.log.size(), 3); // nothing of them ran yet
            QVERIFY(game.cell(two.first).look == PairGame::Look::Normal);
        };
        game.click(one.second);
        game.click(one.first);
        QCOMPARE(rec.log, (QStringList{"s01.lib/1", QStringLiteral("paint %1").arg(one.first), "sclose.lib/0", "wait 1",
                                       "s01.lib/1", QStringLiteral("paint %1").arg(two.second), "sclose.lib/0",
                                       "wait 1", "s01.lib/1"}));
        QVERIFY(!game.cell(one.first).shown && !game.cell(two.first).shown && !game.cell(two.second).shown);
        QCOMPARE(game.selectedCell(), three.first);
        QCOMPARE(game.cell(three.first).look, PairGame::Look::Picked);
    }

    // A button pressed during the hold (再来) waits its turn like a click.
    void actionsWaitTheirTurn()
    {
        Recorder rec;
        PairGame game(eyeRules, rec.effects());
        game.start(numberedWords(25));
        const QPair<int, int> ab = twoWords(game);
        const int a = ab.first, b = ab.second;
        bool once = false;
        rec.onSound = [&](const QString &name) {
            if (once || name != QStringLiteral("snone.lib"))
                return;
            once = true;
            game.click(a);
            game.whenFree([&] { rec.log << QStringLiteral("again"); });
            game.click(b);
        };
        game.click(a);
        game.click(b);
        QCOMPARE(rec.log.mid(3), (QStringList{"s01.lib/1", "again", QStringLiteral("paint %1").arg(b), "snone.lib/0"}));
        // Outside a hold an action runs at once.
        rec.log.clear();
        game.whenFree([&] { rec.log << QStringLiteral("now"); });
        QCOMPARE(rec.log, QStringList{"now"});
    }

    // A new board dealt during a hold drops the held pair's outcome and the
    // clicks made before the deal; hiding the mode drops the waiting clicks.
    void startAndDropDuringTheHold()
    {
        Recorder rec;
        PairGame game(eyeRules, rec.effects());
        game.start(numberedWords(25));
        const QPair<int, int> ab = twoWords(game);
        const int a = ab.first, b = ab.second;
        bool once = false;
        rec.onSound = [&](const QString &name) {
            if (name == QStringLiteral("s01.lib") || std::exchange(once, true))
                return;
            game.click(a);
            seedRandom(7);
            game.start(numberedWords(25));
        };
        game.click(a);
        game.click(b);
        QCOMPARE(rec.log.size(), 3);
        QCOMPARE(game.selectedCell(), int(PairGame::NoCell));
        for (int n = 0; n < game.cellCount(); ++n)
            QVERIFY(game.cell(n).shown && game.cell(n).look == PairGame::Look::Normal);

        rec.log.clear();
        once = false;
        rec.onSound = [&](const QString &name) {
            if (name == QStringLiteral("s01.lib") || std::exchange(once, true))
                return;
            game.click(a);
            game.dropWaiting();
        };
        game.click(a);
        game.click(b);
        QCOMPARE(rec.log.size(), 3);
        QCOMPARE(game.selectedCell(), int(PairGame::NoCell));
    }

    // The last pair goes like any other and leaves an empty board.
    void lastPairEmptiesTheBoard()
    {
        Recorder rec;
        PairGame game(memoryRules, rec.effects());
        game.start(numberedWords(15));
        for (int k = 1; k <= 15; ++k) {
            const QPair<int, int> cells = cellsOf(game, k);
            game.click(cells.first);
            game.click(cells.second);
        }
        QCOMPARE(game.shownCount(), 0);
        QCOMPARE(rec.log.count(QStringLiteral("sclose.lib/0")), 15);
        QCOMPARE(rec.log.size(), 15 * 4);
        QCOMPARE(nearestShownCell(game.shownCells(), 12), -1);
    }

    void keyboardMoves_data()
    {
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("from");
        QTest::addColumn<CellMove>("move");
        QTest::addColumn<int>("to");
        using M = CellMove;
        QTest::addRow("right") << QList<int>{} << 0 << M::Right << 1;
        QTest::addRow("right wraps to the next row") << QList<int>{} << 4 << M::Right << 5;
        QTest::addRow("right over removed cells") << QList<int>{1, 2} << 0 << M::Right << 3;
        QTest::addRow("right at the end stays") << QList<int>{} << 29 << M::Right << 29;
        QTest::addRow("left at the start stays") << QList<int>{} << 0 << M::Left << 0;
        QTest::addRow("left over removed cells") << QList<int>{4, 5} << 6 << M::Left << 3;
        QTest::addRow("down") << QList<int>{} << 2 << M::Down << 7;
        QTest::addRow("down over a removed cell") << QList<int>{7} << 2 << M::Down << 6;
        QTest::addRow("down, ties go left") << QList<int>{6, 7, 8} << 7 << M::Down << 12;
        QTest::addRow("down over an empty row") << QList<int>{5, 6, 7, 8, 9} << 3 << M::Down << 13;
        QTest::addRow("down at the bottom stays") << QList<int>{} << 27 << M::Down << 27;
        QTest::addRow("down, nothing below") << QList<int>{25, 26, 27, 28, 29} << 22 << M::Down << 22;
        QTest::addRow("up") << QList<int>{} << 12 << M::Up << 7;
        QTest::addRow("up, nearest column") << QList<int>{0, 1, 2} << 6 << M::Up << 3;
        QTest::addRow("from outside the board") << QList<int>{0} << -1 << M::Down << 1;
    }
    void keyboardMoves()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(int, from);
        QFETCH(CellMove, move);
        QFETCH(int, to);
        QVector<bool> shown(30, true);
        for (int n : hidden)
            shown[n] = false;
        QCOMPARE(moveOverCells(shown, from, move, 5), to);
    }

    void focusAfterRemoval_data()
    {
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addRow("still shown") << QList<int>{} << 3 << 3;
        QTest::addRow("the next one") << QList<int>{3, 4} << 3 << 5;
        QTest::addRow("none after: the last before") << QList<int>{2, 3, 4, 5, 6, 7} << 3 << 1;
        QTest::addRow("empty board") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 2 << -1;
    }
    void focusAfterRemoval()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(int, from);
        QFETCH(int, to);
        QVector<bool> shown(8, true);
        for (int n : hidden)
            shown[n] = false;
        QCOMPARE(nearestShownCell(shown, from), to);
    }
};

QTEST_GUILESS_MAIN(tst_pairgame)
#include "tst_pairgame.moc"
