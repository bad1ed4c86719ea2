// The eye and memory challenges as the user sees them, driven through the
// main window's commands. With QB_SCREENSHOT_DIR=<folder> the card pictures
// are saved there as well:
//   QB_SCREENSHOT_DIR=shots build/tests/tst_games
#include "core/frmMain.h"
#include "data/library.h"
#include "data/random.h"
#include "data/words.h"
#include "games/cardpictures.h"
#include "games/cards.h"
#include "games/conEachEye.h"
#include "games/conEachMemory.h"
#include "games/frmEyeRule.h"
#include "games/frmMemRule.h"
#include "platform/appearance.h"
#include "tests/testsupport/testsupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(cardpictures::Look)

namespace {

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

void saveShot(const QImage &image, const QString &name)
{
    if (const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

QAction *action(frmMain &w, const QString &name)
{
    return w.findChild<QAction *>(name);
}

// A book "练习册" of list's words, a student on `section` of it, and the test
// range over all of it.
void studentOn(TestEnvironment &env, const QVector<WordRecord> &list, int section)
{
    const int words = int(list.size());
    writeCatalog(env.path(QStringLiteral("e00.lib")), {{QStringLiteral("练习册"), QStringLiteral("e01.lib"), words}},
                 3);
    writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("练习册"), list, 3);
    QVERIFY(LoadCatalog());
    SessionState &s = session();
    s.CurrentStudent.Name = QStringLiteral("小明");
    s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
    s.CurrentStudent.Section = section;
    s.CurrentTestRange.BookFile = QStringLiteral("e01.lib");
    s.CurrentTestRange.FromSection = 1;
    s.CurrentTestRange.ToSection = sectionCount(words);
}

// After the main window is built: its start sound forgotten, and the random
// generator, which the window seeds from the clock as it starts, seeded again
// so that every run deals the same boards.
void settle(TestEnvironment &env)
{
    env.sound.played.clear();
    seedRandom(12345);
}

// Draws that give the highest value of any range, except the last of each
// run of count draws, which gives the lowest.
void feedHighThenLow(const QList<int> &counts)
{
    auto draws = std::make_shared<QList<double>>();
    for (const int count : counts) {
        for (int n = 1; n < count; ++n)
            draws->append(0.999);
        draws->append(0.0);
    }
    setRandomSource([draws] { return draws->isEmpty() ? 0.5 : draws->takeFirst(); });
}

PairGameMode *mode(frmMain &w, bool eye)
{
    return eye ? static_cast<PairGameMode *>(w.conEachEye1) : w.conEachMemory1;
}

int cellCount(bool eye)
{
    return eye ? 50 : 30;
}

bool picked(const PairGameMode *m, int cell)
{
    const cardpictures::Look look = m->Images[cell]->look();
    return look == cardpictures::Look::RuledRed || look == cardpictures::Look::CardFace;
}

// What a cell shows: "" when removed, its text ("?" face down), "*" before
// the text of a picked card.
QString shown(const PairGameMode *m, int cell)
{
    if (m->Images[cell]->isHidden())
        return m->showtext[cell]->isHidden() ? QString() : QStringLiteral("text without a card");
    const QString text = m->showtext[cell]->isHidden() ? QStringLiteral("?") : m->showtext[cell]->text().trimmed();
    return (picked(m, cell) ? QStringLiteral("*") : QString()) + text;
}

// The two cells of word k (its meaning, then its English), found by the
// texts the cells were dealt.
QPair<int, int> cellsOf(const PairGameMode *m, int k)
{
    int chinese = -1, english = -1;
    for (int n = 0; n < m->Images.size(); ++n)
        if (m->CellWord(n) == k)
            (m->showtext[n]->text().startsWith(QStringLiteral("义")) ? chinese : english) = n;
    return {chinese, english};
}

void clickCell(PairGameMode *m, int cell, bool onText = false)
{
    QWidget *target = onText ? static_cast<QWidget *>(m->showtext[cell]) : m->Images[cell];
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
}

// Counts the times a card is painted with the picked look.
class PickedPaints : public QObject
{
public:
    explicit PickedPaints(CardPicture *card) : m_card(card) { card->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        const cardpictures::Look look = m_card->look();
        if (event->type() == QEvent::Paint &&
            (look == cardpictures::Look::RuledRed || look == cardpictures::Look::CardFace))
            ++paints;
        return false;
    }

private:
    CardPicture *m_card;
};

const QString Refuse25 = QStringLiteral("  本节词汇不足25个词,不能进行此项练习!  ");
const QString Refuse15 = QStringLiteral("  本节词汇不足15个词,不能进行此项练习!  ");
const QString Again = QStringLiteral("  是否开始进行另一次练习?  ");

} // namespace

class tst_games : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFontSubstitutions(); }
    void cleanup() { verifyNoWindowLeftOpen(); }

    // Every word and meaning of the shipped books shows whole on both games'
    // cards, on two lines at most; how many need a smaller size is said.
    void shippedBooksFitTheCards()
    {
        const QString folder = QStringLiteral(QB_STAGE_DIR);
        CatalogHeader catalog;
        QVector<BookEntry> books;
        QVERIFY(readCatalogFile(folder + QStringLiteral("/e00.lib"), &catalog, &books));
        QVERIFY(!books.isEmpty());
        QStringList texts;
        for (const BookEntry &book : books) {
            LibraryFile library;
            QVERIFY(readLibraryFile(folder + QLatin1Char('/') + book.FileName.rtrimmed(), &library));
            for (const WordRecord &stored : library.words) {
                const WordRecord w = UnscrambleWord(stored, catalog.ScrambleVariant);
                texts << w.English.text() << w.Chinese.text();
            }
        }
        conEachEye eye;
        conEachMemory memory;
        for (const PairGameMode *m : {static_cast<PairGameMode *>(&eye), static_cast<PairGameMode *>(&memory)}) {
            QSize box = m->showtext[0]->contentsRect().size();
            for (const CardLabel *l : m->showtext)
                box = box.boundedTo(l->contentsRect().size());
            const QFont font = m->showtext[0]->font();
            int smaller = 0, twoLines = 0;
            for (const QString &text : texts) {
                const FittedText ft = fitCardText(text, font, box, CardLabel::MinPointSize);
                QVERIFY2(ft.whole, qPrintable(text));
                smaller += ft.font.pointSizeF() < font.pointSizeF() ? 1 : 0;
                twoLines += ft.lines.size() == 2 ? 1 : 0;
            }
            qInfo("%s card %dx%d: %lld texts whole, %d on two lines, %d set smaller than %gpt",
                  m->metaObject()->className(), box.width(), box.height(), texts.size(), twoLines, smaller,
                  font.pointSizeF());
        }
    }

    // The four commands, their word-count checks and what a start shows.
    void commandsStartTheGames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("title");
        const QStringList section2 = {"练习册", "第 2 节  ", "共 3 节 60 词"};
        QTest::addRow("eye, 25 words") << "menuEachEye" << 60 << 2 << "" << section2;
        QTest::addRow("eye, 10 words") << "menuEachEye" << 60 << 3 << Refuse25 << QStringList{};
        QTest::addRow("eye, 24 words") << "menuEachEye" << 49 << 2 << Refuse25 << QStringList{};
        QTest::addRow("eye, one word") << "menuEachEye" << 26 << 2 << Refuse25 << QStringList{};
        QTest::addRow("memory, 25 words") << "menuMemory" << 60 << 2 << "" << section2;
        QTest::addRow("memory, 15 words")
            << "menuMemory" << 40 << 2 << "" << QStringList{"练习册", "第 2 节  ", "共 2 节 40 词"};
        QTest::addRow("memory, 14 words") << "menuMemory" << 39 << 2 << Refuse15 << QStringList{};
        QTest::addRow("memory, one word") << "menuMemory" << 26 << 2 << Refuse15 << QStringList{};
        const QStringList range = {"练习册", "从第 1 节 到 3 节测试", ""};
        QTest::addRow("eye, range test") << "menuAllEye" << 60 << 1 << "" << range;
        QTest::addRow("memory, range test") << "menuAllMemory" << 60 << 1 << "" << range;
        QTest::addRow("memory, range test of 14 words") << "menuAllMemory" << 14 << 1 << Refuse15 << QStringList{};
    }
    void commandsStartTheGames()
    {
        QFETCH(QString, command);
        QFETCH(int, bookWords);
        QFETCH(int, section);
        QFETCH(QString, refusal);
        QFETCH(QStringList, title);
        TestEnvironment env;
        studentOn(env, numberedWords(bookWords), section);
        frmMain w;
        settle(env);
        const bool eye = command.contains(QStringLiteral("Eye"));
        PairGameMode *m = mode(w, eye);
        action(w, command)->trigger();
        if (!refusal.isEmpty()) {
            QCOMPARE(env.messages.texts(), QStringList{refusal});
            QVERIFY(!m->isVisibleTo(&w));
            return;
        }
        QVERIFY(m->isVisibleTo(&w));
        QCOMPARE(m->geometry(), QRect(0, 0, 545, 400));
        QCOMPARE(m->StartKind(), command.startsWith(QStringLiteral("menuAll")) ? 2 : 1);
        QCOMPARE(m->SelectedCell(), 99);
        const QStringList titles{m->findChild<QLabel *>("titletext_0")->text(),
                                 m->findChild<QLabel *>("titletext_1")->text(),
                                 m->findChild<QLabel *>("titletext_2")->text()};
        QCOMPARE(titles, title);
        // Every card shown, as a pair game deals it: the eye shows every
        // text, the memory game's cards lie face down.
        const int pairs = cellCount(eye) / 2;
        QMap<int, int> perWord;
        for (int n = 0; n < cellCount(eye); ++n) {
            QVERIFY(!m->Images[n]->isHidden());
            QVERIFY(!picked(m, n));
            QCOMPARE(m->showtext[n]->isHidden(), !eye);
            ++perWord[m->CellWord(n)];
        }
        QCOMPARE(perWord.size(), pairs);
        QCOMPARE(perWord.firstKey(), 1);
        QCOMPARE(perWord.lastKey(), pairs);
        QVERIFY(std::all_of(perWord.begin(), perWord.end(), [](int c) { return c == 2; }));
        QVERIFY(env.sound.played.isEmpty());
    }

    // The cards lie at their designed places: the eye's edge to edge, the
    // memory game's with column 1 a pixel and columns 2 to 4 two pixels lower;
    // each text lies on its card.
    void cardsAtTheirPlaces_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QRect>("card");
        QTest::addRow("eye, first") << true << 0 << QRect(23, 28, 101, 33);
        QTest::addRow("eye, row 1") << true << 6 << QRect(124, 61, 101, 34);
        QTest::addRow("eye, row 4") << true << 24 << QRect(427, 163, 101, 33);
        QTest::addRow("eye, last") << true << 49 << QRect(427, 332, 101, 34);
        QTest::addRow("memory, first") << false << 0 << QRect(21, 43, 96, 49);
        QTest::addRow("memory, column 1") << false << 6 << QRect(121, 95, 96, 49);
        QTest::addRow("memory, column 2") << false << 12 << QRect(221, 147, 96, 49);
        QTest::addRow("memory, last") << false << 29 << QRect(421, 303, 96, 49);
    }
    void cardsAtTheirPlaces()
    {
        QFETCH(bool, eye);
        QFETCH(int, cell);
        QFETCH(QRect, card);
        conEachEye e;
        conEachMemory mem;
        PairGameMode *m = eye ? static_cast<PairGameMode *>(&e) : &mem;
        QCOMPARE(m->Images[cell]->geometry(), card);
        QVERIFY(card.contains(m->showtext[cell]->geometry()));
        // Edge to edge: the eye's cards neither overlap nor leave a gap.
        if (eye) {
            QRegion board;
            for (int n = 0; n < 50; ++n) {
                QVERIFY(!board.intersects(m->Images[n]->geometry()));
                board += m->Images[n]->geometry();
            }
            QCOMPARE(board, QRegion(23, 28, 505, 338));
        }
        // Every card and the buttons stay clear of the title line's two rules.
        const QWidget *line = m->findChild<QWidget *>("Line2");
        QVERIFY(line->geometry().bottom() < m->Images[0]->y());
        QVERIFY(m->Command1->geometry().bottom() < m->findChild<QWidget *>("Line1")->y());
        QCOMPARE(m->Images[cell]->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(m->showtext[cell]->cursor().shape(), Qt::PointingHandCursor);
    }

    // Two picks in each game, on the card or on its text: a wrong pair and the
    // picked cell clicked again return both cells to normal, a pair goes.
    void twoPicks_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("onText");
        for (const bool eye : {true, false})
            for (const char *second : {"pair", "other word", "same cell"})
                QTest::addRow("%s, %s", eye ? "eye" : "memory", second) << eye << QString::fromLatin1(second) << eye;
    }
    void twoPicks()
    {
        QFETCH(bool, eye);
        QFETCH(QString, second);
        QFETCH(bool, onText);
        TestEnvironment env;
        studentOn(env, numberedWords(60), 1);
        frmMain w;
        settle(env);
        w.show();
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = mode(w, eye);
        const QPair<int, int> three = cellsOf(m, 3);
        const int a = three.second;
        const int b = second == "pair" ? three.first : second == "same cell" ? a : cellsOf(m, 4).first;
        const QString aText = m->showtext[a]->text().trimmed(), bText = m->showtext[b]->text().trimmed();

        clickCell(m, a, onText && eye);
        QCOMPARE(m->SelectedCell(), a);
        QCOMPARE(shown(m, a), QStringLiteral("*") + aText);
        QCOMPARE(env.sound.played, (QList<QPair<QString, int>>{{"s01.lib", 1}}));

        // While the pair's sound plays, both cards show picked with their text.
        env.sound.whilePlaying = [&] {
            QCOMPARE(shown(m, a), QStringLiteral("*") + aText);
            QCOMPARE(shown(m, b), QStringLiteral("*") + bText);
        };
        const int pausedBefore = env.clock.pauses;
        clickCell(m, b, onText);
        QVERIFY(!env.sound.whilePlaying);
        const QString judged = second == "pair" ? QStringLiteral("sclose.lib") : QStringLiteral("snone.lib");
        QCOMPARE(env.sound.played.last(), qMakePair(judged, 0));
        QCOMPARE(env.sound.played.size(), 2);
        // The memory game keeps the pair turned a second longer.
        QCOMPARE(env.clock.pauses > pausedBefore, !eye);
        QCOMPARE(m->SelectedCell(), 99);
        for (const auto &[cell, text] : {qMakePair(a, aText), qMakePair(b, bText)}) {
            if (second == "pair")
                QCOMPARE(shown(m, cell), QString());
            else
                QCOMPARE(shown(m, cell), eye ? text : QStringLiteral("?"));
        }
    }

    // Pairs go by word number: two words with the same meaning do not pair
    // across, even though their meaning cells read alike.
    void sameMeaningDoesNotPair()
    {
        TestEnvironment env;
        QVector<WordRecord> list = numberedWords(25);
        list[0] = word(QStringLiteral("big"), {}, QStringLiteral("大的"));
        list[1] = word(QStringLiteral("large"), {}, QStringLiteral("大的"));
        studentOn(env, list, 1);
        frmMain w;
        settle(env);
        action(w, QStringLiteral("menuEachEye"))->trigger();
        PairGameMode *m = w.conEachEye1;
        auto cellWith = [m](const QString &text) {
            QList<int> cells;
            for (int n = 0; n < 50; ++n)
                if (m->showtext[n]->text().trimmed() == text)
                    cells << n;
            return cells;
        };
        const QList<int> big = cellWith(QStringLiteral("大的"));
        const int bigEnglish = cellWith(QStringLiteral("big")).value(0),
                  large = cellWith(QStringLiteral("large")).value(0);
        QCOMPARE(big.size(), 2);
        const int bigMeaning = m->CellWord(big[0]) == m->CellWord(bigEnglish) ? big[0] : big[1];
        const int largeMeaning = bigMeaning == big[0] ? big[1] : big[0];
        for (const auto &[x, y] :
             {qMakePair(bigMeaning, large), qMakePair(largeMeaning, bigEnglish), qMakePair(bigMeaning, largeMeaning)}) {
            clickCell(m, x);
            clickCell(m, y);
            QCOMPARE(env.sound.names().last(), QStringLiteral("snone.lib"));
            QVERIFY(!m->Images[x]->isHidden() && !m->Images[y]->isHidden());
        }
        clickCell(m, largeMeaning);
        clickCell(m, large);
        QCOMPARE(env.sound.names().last(), QStringLiteral("sclose.lib"));
        QVERIFY(m->Images[largeMeaning]->isHidden() && m->Images[large]->isHidden());
    }

    // The window paints the second pick before its sound, and the clicks made
    // while the sound and the pause run are handled afterwards, in order.
    void clicksDuringTheHeldPair_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addRow("eye") << true;
        QTest::addRow("memory") << false;
    }
    void clicksDuringTheHeldPair()
    {
        QFETCH(bool, eye);
        TestEnvironment env;
        studentOn(env, numberedWords(25), 1);
        frmMain w;
        settle(env);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = mode(w, eye);
        const QPair<int, int> one = cellsOf(m, 1), two = cellsOf(m, 2), three = cellsOf(m, 3);
        const int wrong = cellsOf(m, 4).first;
        PickedPaints paints(m->Images[wrong]);

        clickCell(m, one.second);
        env.sound.whilePlaying = [&] {
            QVERIFY(paints.paints > 0); // painted picked before the sound began
            // A wrong second pick of word 1 is held: clicks on a pair of
            // word 2 and a card of word 3 wait for it.
            clickCell(m, two.first);
            clickCell(m, two.second, eye);
            clickCell(m, three.first);
            QCOMPARE(m->SelectedCell(), one.second);
            QVERIFY(!picked(m, two.first));
            QCOMPARE(env.sound.names().size(), 2);
        };
        clickCell(m, wrong);
        QCOMPARE(env.sound.names(), (QStringList{"s01.lib", "snone.lib", "s01.lib", "sclose.lib", "s01.lib"}));
        QVERIFY(!picked(m, one.second) && !picked(m, wrong));
        QVERIFY(m->Images[two.first]->isHidden() && m->Images[two.second]->isHidden());
        QCOMPARE(m->SelectedCell(), three.first);
    }

    // A start shuffles the words, deals the first ones meanings first and
    // swaps every cell with a drawn one. Fed draws that always give the top
    // of the range but at the last draw of each run make both steps a
    // rotation: the words become x(n-1), x1 ... x(n-2), xn, and the cells
    // likewise.
    void dealFollowsTheDraws_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("bookWords");
        QTest::addColumn<int>("section");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<int>>("numbers"); // of the first and last cell
        auto run = [](const char *prefix, int from, int to) {
            QStringList texts;
            for (int k = from; k <= to; ++k)
                texts << QString::fromUtf8(prefix) + QString::number(k);
            return texts;
        };
        // Words w24 w1 … w23 w25; cells: w23 (word 24), the meanings of words
        // 1 to 25, the English of words 1 to 23 but the last, w25.
        QTest::addRow("eye") << "menuEachEye" << 25 << 1 << QList<int>{25, 50}
                             << QStringList{"w23", "义24"} + run("义", 1, 23) + QStringList{"义25", "w24"} +
                                    run("w", 1, 22) + QStringList{"w25"}
                             << QList<int>{24, 25};
        // Section 2 of 45 words holds w26 … w45; the shuffle puts w44 w26 …
        // w43 w45, and only w44 and w26 … w39 are dealt.
        QTest::addRow("memory, 20 words") << "menuMemory" << 45 << 2 << QList<int>{20, 30}
                                          << QStringList{"w38", "义44"} + run("义", 26, 39) + QStringList{"w44"} +
                                                 run("w", 26, 37) + QStringList{"w39"}
                                          << QList<int>{14, 15};
    }
    void dealFollowsTheDraws()
    {
        QFETCH(QString, command);
        QFETCH(int, bookWords);
        QFETCH(int, section);
        QFETCH(QList<int>, draws);
        QFETCH(QStringList, cells);
        QFETCH(QList<int>, numbers);
        TestEnvironment env;
        studentOn(env, numberedWords(bookWords), section);
        frmMain w;
        settle(env);
        feedHighThenLow(draws);
        action(w, command)->trigger();
        PairGameMode *m = mode(w, command == QStringLiteral("menuEachEye"));
        QStringList dealt;
        for (const CardLabel *l : m->showtext)
            dealt << l->text().trimmed();
        QCOMPARE(dealt, cells);
        QCOMPARE((QList<int>{m->CellWord(0), m->CellWord(int(cells.size()) - 1)}), numbers);
    }

    // The longest texts a word can hold, a 20-letter word and a meaning of 20
    // bytes, show whole on both games' cards. With QB_SCREENSHOT_DIR set, the
    // boards are saved as eye-long-words.png and memory-long-words.png.
    void longWordsShowWhole_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addRow("eye") << true;
        QTest::addRow("memory") << false;
    }
    void longWordsShowWhole()
    {
        QFETCH(bool, eye);
        TestEnvironment env;
        QVector<WordRecord> list = numberedWords(25);
        const QList<QPair<const char *, const char *>> longest{
            {"internationalization", "n. 国际化，国际主义"},  {"uncharacteristically", "adv. 反常地，异常地"},
            {"counterrevolutionary", "adj. 反革命的；反动"},  {"electroencephalogram", "n. 脑电图，脑电波图"},
            {"compartmentalization", "中华人民共和国的首都"},
        };
        for (int k = 0; k < longest.size(); ++k)
            list[k] = word(QString::fromUtf8(longest[k].first), {}, QString::fromUtf8(longest[k].second));
        studentOn(env, list, 1);
        frmMain w;
        settle(env);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A constant draw leaves the first words of the book among the
        // memory game's fifteen.
        setRandomSource([] { return 0.0; });
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        seedRandom(12345);
        PairGameMode *m = mode(w, eye);
        QStringList longTexts;
        for (const auto &[english, chinese] : longest)
            longTexts << QString::fromUtf8(english) << QString::fromUtf8(chinese);
        auto cellWith = [m](const QString &text) {
            for (int n = 0; n < m->showtext.size(); ++n)
                if (m->showtext[n]->text().trimmed() == text)
                    return n;
            return -1;
        };
        for (const QString &text : longTexts)
            QVERIFY2(cellWith(text) >= 0, qPrintable(text));
        for (const CardLabel *l : m->showtext) {
            const FittedText ft = l->fitted();
            QVERIFY2(ft.whole, qPrintable(l->text()));
            QVERIFY(ft.lines.size() <= 2);
        }
        if (eye) {
            clickCell(m, cellWith(longTexts[0]));
            saveShot(w.grab().toImage(), QStringLiteral("eye-long-words"));
        } else { // two long cards turned, held while the sound plays
            clickCell(m, cellWith(longTexts[0]));
            env.sound.whilePlaying = [&] { saveShot(w.grab().toImage(), QStringLiteral("memory-long-words")); };
            clickCell(m, cellWith(longTexts[7]));
            QVERIFY(!env.sound.whilePlaying);
        }
    }

    // Only the first 15 of the shuffled words take part in the memory game.
    void memoryPlaysFifteenWords()
    {
        TestEnvironment env;
        studentOn(env, numberedWords(45), 2); // section 2: w26 … w45
        frmMain w;
        settle(env);
        action(w, QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = w.conEachMemory1;
        const SessionState &s = session();
        QCOMPARE(s.CurrentWordCount, qint16(20));
        QSet<QString> onBoard, firstFifteen;
        for (int n = 0; n < 30; ++n) {
            const int k = m->CellWord(n);
            const WordRecord &w = s.CurrentWords[k - 1];
            const QString text = m->showtext[n]->text();
            QVERIFY(text == w.English.text() || text == w.Chinese.text()); // as stored, blanks and all
            onBoard << w.English.trimmed();
        }
        for (int k = 0; k < 15; ++k)
            firstFifteen << s.CurrentWords[k].English.trimmed();
        QCOMPARE(onBoard, firstFifteen);
        for (const QString &english : onBoard) // all from section 2
            QVERIFY(english.mid(1).toInt() >= 26 && english.mid(1).toInt() <= 45);
    }

    // "再来" asks; on yes a section run deals the same words anew, a range
    // run draws new words; on no nothing changes.
    void again_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("eye");
        QTest::addColumn<bool>("range");
        QTest::addRow("eye, section") << "menuEachEye" << true << false;
        QTest::addRow("eye, range") << "menuAllEye" << true << true;
        QTest::addRow("memory, section") << "menuMemory" << false << false;
        QTest::addRow("memory, range") << "menuAllMemory" << false << true;
    }
    void again()
    {
        QFETCH(QString, command);
        QFETCH(bool, eye);
        QFETCH(bool, range);
        TestEnvironment env;
        studentOn(env, numberedWords(400), 3);
        frmMain w;
        settle(env);
        action(w, command)->trigger();
        PairGameMode *m = mode(w, eye);
        auto board = [m] {
            QStringList texts;
            for (CardLabel *l : m->showtext)
                texts << l->text();
            return texts;
        };
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        clickCell(m, 0);
        const QStringList before = board();
        const QVector<qint32> drawn = session().PickedIndexes;

        env.messages.answer(false);
        QTest::mouseClick(m->Command1, Qt::LeftButton);
        QCOMPARE(env.messages.shown().size(), 1);
        const MessageBoxRequest &box = env.messages.shown().first();
        QCOMPARE(box.title, QStringLiteral("测试询问"));
        QCOMPARE(box.text, Again);
        QCOMPARE(box.icon, MessageBoxRequest::Icon::Question);
        QVERIFY(box.yesNo);
        QCOMPARE(board(), before);
        QCOMPARE(m->SelectedCell(), 0);

        env.messages.answer(true);
        QTest::mouseClick(m->Command1, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), (QStringList{Again, Again}));
        QCOMPARE(m->SelectedCell(), 99);
        QCOMPARE(m->StartKind(), range ? 2 : 1);
        const QStringList after = board();
        QVERIFY(after != before);
        if (range) {
            QVERIFY(session().PickedIndexes != drawn);
            QVERIFY(QSet<QString>(after.begin(), after.end()) != QSet<QString>(before.begin(), before.end()));
        } else if (eye) {
            QCOMPARE(sorted(after), sorted(before)); // the same 25 words, dealt anew
        }
        QCOMPARE(m->findChild<QLabel *>("titletext_1")->text(),
                 range ? QStringLiteral("从第 1 节 到 16 节测试") : QStringLiteral("第 3 节  "));
    }

    // "再来" on a range run whose book can no longer be read says so, and the
    // board stays as it was.
    void againWithAnUnreadableBook()
    {
        TestEnvironment env;
        studentOn(env, numberedWords(60), 1);
        frmMain w;
        settle(env);
        action(w, QStringLiteral("menuAllMemory"))->trigger();
        PairGameMode *m = w.conEachMemory1;
        clickCell(m, 0);
        QStringList before;
        for (const CardLabel *l : m->showtext)
            before << l->text();
        {
            PermissionsEnforced asUser;
            ReadOnlyPath unreadable(env.path(QStringLiteral("e01.lib")), true);
            env.messages.answer(true);
            QTest::mouseClick(m->Command1, Qt::LeftButton);
        }
        QCOMPARE(env.messages.shown().size(), 2);
        QCOMPARE(env.messages.shown().at(1).icon, MessageBoxRequest::Icon::Critical);
        QVERIFY(env.messages.shown().at(1).text.contains(QStringLiteral("e01.lib")));
        QStringList after;
        for (const CardLabel *l : m->showtext)
            after << l->text();
        QCOMPARE(after, before);
        QCOMPARE(m->SelectedCell(), 0);
        QCOMPARE(shown(m, 0).left(1), QStringLiteral("*"));
    }

    // The last pair goes like any other: no message, an empty board; "再来"
    // still asks and deals a new one.
    void lastPairGivesNoMessage_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addRow("eye") << true;
        QTest::addRow("memory") << false;
    }
    void lastPairGivesNoMessage()
    {
        QFETCH(bool, eye);
        TestEnvironment env;
        studentOn(env, numberedWords(25), 1);
        frmMain w;
        settle(env);
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = mode(w, eye);
        const int pairs = cellCount(eye) / 2;
        for (int k = 1; k <= pairs; ++k) {
            clickCell(m, cellsOf(m, k).first);
            clickCell(m, cellsOf(m, k).second);
        }
        for (int n = 0; n < cellCount(eye); ++n)
            QCOMPARE(shown(m, n), QString());
        QCOMPARE(env.sound.names().count(QStringLiteral("sclose.lib")), pairs);
        QVERIFY(env.messages.shown().isEmpty());
        QCOMPARE(m->focusCell(), -1);
        env.messages.answer(true);
        QTest::mouseClick(m->Command1, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{Again});
        QVERIFY(!shown(m, 0).isEmpty());
        QCOMPARE(shown(m, 0) == QStringLiteral("?"), !eye);
    }

    // When the last pair has gone, one line on the empty board tells how it
    // went: the time taken and the wrong pairs with their texts. A new game
    // takes it away.
    void resultLineOnTheEmptyBoard_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addRow("eye") << true;
        QTest::addRow("memory") << false;
    }
    void resultLineOnTheEmptyBoard()
    {
        QFETCH(bool, eye);
        TestEnvironment env;
        studentOn(env, numberedWords(25), 1);
        env.clock.msOfDay = 10 * 3600 * 1000;
        frmMain w;
        settle(env);
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = mode(w, eye);
        auto *result = m->findChild<QLabel *>(QStringLiteral("gameresult"));
        QVERIFY(result);
        QVERIFY(!result->isVisible());
        // One wrong pair, the meaning of word 1 with the English of word 2,
        // then every pair; the learner takes 83 seconds besides the pauses.
        const QString meaning1 = m->showtext[cellsOf(m, 1).first]->text().trimmed();
        const QString english2 = m->showtext[cellsOf(m, 2).second]->text().trimmed();
        const qint64 begin = 10 * 3600 * 1000;
        clickCell(m, cellsOf(m, 1).first);
        clickCell(m, cellsOf(m, 2).second);
        env.clock.msOfDay += 83 * 1000;
        const int pairs = cellCount(eye) / 2;
        for (int k = 1; k <= pairs; ++k) {
            clickCell(m, cellsOf(m, k).first);
            QVERIFY(!result->isVisibleTo(m));
            clickCell(m, cellsOf(m, k).second);
        }
        const qint64 seconds = (env.clock.msOfDay - begin) / 1000;
        QVERIFY(result->isVisibleTo(m));
        const QString text = result->text();
        QVERIFY2(text.startsWith(
                     QStringLiteral("用时 %1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("配错 1 次")), qPrintable(text));
        QVERIFY2(text.contains(meaning1) && text.contains(english2), qPrintable(text));
        // One line, inside the board.
        QVERIFY(m->rect().contains(result->geometry()));
        QVERIFY(result->fontMetrics().horizontalAdvance(text) <= result->contentsRect().width());
        env.messages.answer(true);
        QTest::mouseClick(m->Command1, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{Again});
        QVERIFY(!result->isVisibleTo(m));
    }

    // "规则" shows the game's rules, letter for letter; "返回" closes them.
    void rules_data()
    {
        QTest::addColumn<bool>("eye");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("eye") << true << "frmEyeRule"
                             << QStringList{
                                    "挑战眼力测试规则",
                                    "挑战眼力测试规则说明",
                                    "1.屏幕上出现25个单词的中文和英文,次序杂乱",
                                    "2. 连续点中单词的中文和英文,这两个词就消失,直到所有词都消失完毕,"
                                    "如连续两次点的非同一词的中文和英文,此一组就失败,须重新开始点",
                                    "3. 每一组测试共25个单词中文和英文,测试完毕如要再来一次,按\"再来\"按扭即可.",
                                };
        QTest::addRow("memory")
            << false << "frmMemRule"
            << QStringList{
                   "挑战记忆测试规则说明",
                   "挑战记忆测试规则说明",
                   "1.屏幕上出现15个单词的中文和英文,次序杂乱,且均为背面",
                   "2. 点中一次,即反转,连续点中单词的中文和英文,这两个词就消失,直到所有词都消失完毕,"
                   "如连续两次点的非同一词的中文和英文,此一组就失败,须重新开始点",
                   "3. 每一组测试共15个单词中文和英文,测试完毕如要再来一次,按\"再来\"按扭即可.",
               };
    }
    void rules()
    {
        QFETCH(bool, eye);
        QFETCH(QString, dialog);
        QFETCH(QStringList, texts);
        TestEnvironment env;
        studentOn(env, numberedWords(25), 1);
        frmMain w;
        settle(env);
        w.show();
        action(w, eye ? QStringLiteral("menuEachEye") : QStringLiteral("menuMemory"))->trigger();
        PairGameMode *m = mode(w, eye);
        QStringList seen;
        env.dialogs.then([&](QDialog *d) {
            seen << d->windowTitle();
            for (const char *label : {"SkinLabel4", "SkinLabel1", "SkinLabel2", "SkinLabel3"})
                seen << child<QLabel>(d, QString::fromLatin1(label))->text();
            // Every rule shows whole, above the button, inside the dialog.
            for (QLabel *l : d->findChildren<QLabel *>()) {
                QVERIFY2(d->rect().contains(l->geometry()), qPrintable(l->objectName()));
                QVERIFY(l->height() >= l->heightForWidth(l->width()));
                QVERIFY(l->geometry().bottom() < child<QPushButton>(d, "Command1")->y());
            }
            QVERIFY(d->rect().contains(child<QPushButton>(d, "Command1")->geometry()));
            click(d, "Command1");
        });
        QTest::mouseClick(m->Command2, Qt::LeftButton);
        QCOMPARE(env.dialogs.seen, QStringList{dialog});
        QCOMPARE(seen, texts);
    }

    // The keyboard alone: the arrows move a visible mark over the cards,
    // Space or Enter picks the card under it.
    void keyboard()
    {
        TestEnvironment env;
        studentOn(env, numberedWords(25), 1);
        frmMain w;
        settle(env);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        action(w, QStringLiteral("menuEachEye"))->trigger();
        PairGameMode *m = w.conEachEye1;
        QTRY_VERIFY(m->hasFocus());
        QWidget *mark = m->findChild<QWidget *>("focusMark");
        QCOMPARE(m->focusCell(), 0);
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->geometry(), m->Images[0]->geometry());
        QTest::keyClick(m, Qt::Key_Right);
        QTest::keyClick(m, Qt::Key_Down);
        QCOMPARE(m->focusCell(), 6);
        QCOMPARE(mark->geometry(), m->Images[6]->geometry());
        QTest::keyClick(m, Qt::Key_Space);
        QCOMPARE(m->SelectedCell(), 6);
        // Walk to the partner of cell 6 and take the pair with Enter.
        const QPair<int, int> pair = cellsOf(m, m->CellWord(6));
        const int partner = pair.first == 6 ? pair.second : pair.first;
        while (m->focusCell() != partner)
            QTest::keyClick(m, partner > m->focusCell() ? Qt::Key_Right : Qt::Key_Left);
        QTest::keyClick(m, Qt::Key_Return);
        QCOMPARE(env.sound.names().last(), QStringLiteral("sclose.lib"));
        QVERIFY(m->Images[6]->isHidden() && m->Images[partner]->isHidden());
        // The mark moved on to a card still on the board, and the arrows
        // skip the gaps.
        QVERIFY(!m->Images[m->focusCell()]->isHidden());
        for (int n = 0; n < 8; ++n) {
            QTest::keyClick(m, n % 2 ? Qt::Key_Up : Qt::Key_Left);
            QVERIFY(!m->Images[m->focusCell()]->isHidden());
        }
        // A click with the mouse puts the mark away; the next key brings it
        // back, on the card clicked.
        int clicked = 49;
        while (m->Images[clicked]->isHidden())
            --clicked;
        clickCell(m, clicked);
        QCOMPARE(m->focusCell(), clicked);
        QVERIFY(!mark->isVisible());
        QTest::keyClick(m, Qt::Key_Up);
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->geometry(), m->Images[m->focusCell()]->geometry());
        // Tab reaches the buttons and comes back to the board.
        QCOMPARE(tabChain(m), (QStringList{m->objectName(), "Command1", "Command2"}));
    }

    void cardPictures_data()
    {
        using L = cardpictures::Look;
        QTest::addColumn<L>("look");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("roundCorners");
        for (qreal ratio : {1.0, 2.0, 1.5}) {
            QTest::addRow("ruled card %gx", ratio) << L::RuledCard << QSize(101, 34) << ratio << false;
            QTest::addRow("ruled card, picked %gx", ratio) << L::RuledRed << QSize(101, 34) << ratio << false;
            QTest::addRow("card back %gx", ratio) << L::CardBack << QSize(96, 49) << ratio << true;
            QTest::addRow("card face %gx", ratio) << L::CardFace << QSize(96, 49) << ratio << true;
        }
    }
    void cardPictures()
    {
        QFETCH(cardpictures::Look, look);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(bool, roundCorners);
        const QImage image = cardpictures::draw(look, size, ratio);
        saveShot(image, QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QCOMPARE(image.devicePixelRatio(), ratio);
        QCOMPARE(image.size(), (QSizeF(size) * ratio).toSize());
        const int w = image.width(), h = image.height();
        const QColor middle = pixel(image, w / 2, h / 2);
        QCOMPARE(middle.alpha(), 255);
        // Corners outside a rounded card let the window show through; the
        // ruled cards fill their cell to the edge.
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(pixel(image, corner.x(), corner.y()).alpha(), roundCorners ? 0 : 255);
        if (roundCorners)
            return;
        // Drawn at the ratio, not scaled: the lower edge is one logical pixel
        // of solid grey (or red), and the pixel above it is paper.
        const bool picked = look == cardpictures::Look::RuledRed;
        const int edge = int(ratio); // whole device pixels of the edge
        for (int y = h - edge; y < h; ++y)
            QCOMPARE(pixel(image, w / 3, y), picked ? cardpictures::frameRed : cardpictures::ruledEdge);
        if (ratio == int(ratio)) {
            const int inside = h - 1 - (picked ? int(2 * ratio) : edge);
            QCOMPARE(pixel(image, w / 3, inside), cardpictures::ruledPaper);
        }
        // Only the picked card is framed in red, all round.
        const QList<QPoint> frame{{w / 2, 1}, {1, h / 2}, {w - 2, h / 2}, {w / 2, h - 2}};
        for (const QPoint &pt : frame)
            QCOMPARE(pixel(image, pt.x(), pt.y()) == cardpictures::frameRed, picked);
    }

    // A text is set on one line if it can, else on two at the largest size
    // that fits, and cut with "…" only when even the smallest is too large.
    void cardTextFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QStringList>("lines"); // empty: not checked line by line
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("hyphen"); // a word split inside, the first part hyphenated
        const QSize eye(95, 30), memory(90, 43);
        QTest::addRow("short word") << "cat" << eye << QStringList{"cat"} << 1 << true << false;
        QTest::addRow("stored with its blanks")
            << "n. 猫                " << eye << QStringList{"n. 猫"} << 1 << true << false;
        QTest::addRow("two meanings, broken after the first")
            << "n. 医生；博士 v. 修理" << eye << QStringList{"n. 医生；博士", "v. 修理"} << 2 << true << false;
        QTest::addRow("near-synonyms, broken at a comma")
            << "n. 痛苦，感伤，悲怅" << eye << QStringList{"n. 痛苦，", "感伤，悲怅"} << 2 << true << false;
        QTest::addRow("ten characters") << "中华人民共和国的首都" << eye << QStringList{} << 2 << true << false;
        QTest::addRow("fourteen letters")
            << "responsibility" << eye << QStringList{"responsibility"} << 1 << true << false;
        QTest::addRow("twenty letters, split inside")
            << "internationalization" << eye << QStringList{} << 2 << true << true;
        QTest::addRow("twenty wide letters, split inside")
            << "WOMANWOMANWOMANWOMAN" << eye << QStringList{} << 2 << true << true;
        QTest::addRow("two meanings, memory card")
            << "n. 医生；博士 v. 修理" << memory << QStringList{} << 2 << true << false;
        QTest::addRow("far too long") << QString(40, QChar(0x5b57)) << eye << QStringList{} << 2 << false << false;
        QTest::addRow("far too long, low box")
            << QString(40, QChar(0x5b57)) << QSize(95, 12) << QStringList{} << 1 << false << false;
    }
    void cardTextFits()
    {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(QStringList, lines);
        QFETCH(int, lineCount);
        QFETCH(bool, whole);
        QFETCH(bool, hyphen);
        QFont base(QStringLiteral("宋体"));
        base.setPointSize(10);
        const FittedText ft = fitCardText(text, base, box, CardLabel::MinPointSize);
        QCOMPARE(ft.lines.size(), lineCount);
        if (!lines.isEmpty())
            QCOMPARE(ft.lines, lines);
        QCOMPARE(ft.whole, whole);
        QVERIFY(ft.font.pointSizeF() <= 10 && ft.font.pointSizeF() >= CardLabel::MinPointSize);
        const QFontMetrics fm(ft.font);
        for (const QString &line : ft.lines)
            QVERIFY2(fm.horizontalAdvance(line) <= box.width(), qPrintable(line));
        QVERIFY(lineStep(ft.font) * lineCount <= box.height());
        QString joined = ft.lines.join(QString());
        QCOMPARE(ft.lines.first().endsWith(QLatin1Char('-')), hyphen);
        if (hyphen)
            joined.remove(ft.lines.first().size() - 1, 1);
        if (whole) {
            QCOMPARE(joined.remove(QLatin1Char(' ')), text.trimmed().remove(QLatin1Char(' ')));
            if (lineCount == 1) // smaller only where the full size does not fit
                QCOMPARE(ft.font.pointSizeF() < 10,
                         fm.horizontalAdvance(text.trimmed()) > 0 &&
                             QFontMetrics(base).horizontalAdvance(text.trimmed()) > box.width());
        } else {
            QVERIFY(ft.lines.last().endsWith(QChar(0x2026)));
        }
    }
};

QTEST_MAIN(tst_games)
#include "tst_games.moc"
