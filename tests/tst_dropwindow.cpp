// The reaction-speed game as the student meets it: started from the main
// window's menus, driven by direct ticks of its fall clock and typed answers.
#include "core/frmMain.h"
#include "data/library.h"
#include "data/random.h"
#include "data/students.h"
#include "data/words.h"
#include "games/conEachDrop.h"
#include "games/frmDropRule.h"
#include "tests/testsupport/faults.h"
#include "tests/testsupport/testsupport.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

constexpr qint32 Variant = 2;
const QString EndQuestion = QStringLiteral("  本次练习结束,是否开始进行另一次练习?  ");

// A book of the given words (or 60 numbered ones) and a student at section 1.
void prepare(TestEnvironment &env, const QVector<WordRecord> &words = numberedWords(60))
{
    prepareOneBook(env, QStringLiteral("基础英语"), words, Variant);
}

void trigger(frmMain &w, const char *command)
{
    w.findChild<QAction *>(QLatin1String(command))->trigger();
}

// Every draw gives the lowest value while it lives: labels start at the left
// end of the line, and entries are released as fast as the rules allow (the
// second after 2 ticks, each further one 3 ticks later). Made after the main
// window, whose introduction seeds the generator from the clock.
struct LowestRandom
{
    LowestRandom()
    {
        setRandomSource([] { return 0.0; });
    }
    ~LowestRandom() { setRandomSource(nullptr); }
};

QList<QLabel *> fallingLabels(const conEachDrop *game)
{
    return game->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^showtext_\\d+$")));
}

// Ticks until done() holds; false when it never does within limit ticks.
template <typename Done> bool tickUntil(conEachDrop *game, Done done, int limit = 2000)
{
    for (int t = 0; t < limit; ++t) {
        if (done())
            return true;
        game->Timer1_Timer();
    }
    return done();
}

// Types into the box and presses Enter (the focus is left where it is).
void answer(frmMain &w, const QString &text)
{
    QLineEdit *box = w.conEachDrop1->inputenglish;
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Mode keys work in the active window only.
void showActive(frmMain &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QString wordOf(const conEachDrop *game, int entry)
{
    return dropAnswer(game->game().entry(entry).English);
}

int closeSounds(const TestEnvironment &env)
{
    return int(env.sound.played.count({QStringLiteral("sclose.lib"), 1}));
}

} // namespace

class tst_dropwindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void sectionCommandStartsTwoEntriesPerWord()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        w.show();
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QVERIFY(game->isVisible());
        QCOMPARE(game->geometry(), QRect(0, 0, 545, 400));
        QCOMPARE(game->StartKind, 1);
        QCOMPARE(
            (QStringList{game->titletext[0]->text(), game->titletext[1]->text(), game->titletext[2]->text()}),
            (QStringList{QStringLiteral("基础英语"), QStringLiteral("第 1 节  "), QStringLiteral("共 3 节 60 词")}));

        // 25 words: 50 entries, each word twice, each shown by its own label.
        QCOMPARE(game->game().entryCount(), 50);
        QCOMPARE(fallingLabels(game).size(), 50);
        QVERIFY(game->LabelsLoaded);
        QStringList words;
        for (int i = 1; i <= 50; ++i)
            words << wordOf(game, i);
        for (int n = 1; n <= 25; ++n)
            QCOMPARE(words.count(QStringLiteral("w%1").arg(n)), 2);
        for (int k = 0; k < 50; ++k) {
            QLabel *label = game->showtext[k];
            QCOMPARE(label->objectName(), QStringLiteral("showtext_%1").arg(k));
            QCOMPARE(label->text(), game->game().entry(k + 1).Chinese.rtrimmed());
            QVERIFY(!label->isVisible());
            QCOMPARE(label->y(), 27); // two pixels below the start line
            QVERIFY(label->x() >= 23 && label->x() + label->width() <= 522);
        }
        QCOMPARE(game->currwordtext->text(), QStringLiteral("1"));
        QVERIFY(game->Timer1->isActive());
        QCOMPARE(game->Timer1->interval(), 500);
        QCOMPARE(w.focusWidget(), game->inputenglish);

        // Another command hides the mode: the copies go, the clock stops.
        trigger(w, "menuView");
        QVERIFY(!game->isVisible());
        QVERIFY(!game->Timer1->isActive());
        QVERIFY(!game->LabelsLoaded);
        QCOMPARE(fallingLabels(game).size(), 1);
        QVERIFY(env.messages.shown().isEmpty());
    }

    void rangeCommandFallsASecondDraw()
    {
        TestEnvironment env;
        prepare(env);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("e01.lib");
        s.CurrentTestRange.FromSection = 2;
        s.CurrentTestRange.ToSection = 3;
        frmMain w;
        trigger(w, "menuAllSpeed");
        conEachDrop *game = w.conEachDrop1;
        QVERIFY(game->isVisibleTo(&w));
        QCOMPARE(game->StartKind, 2);
        QCOMPARE(game->titletext[1]->text(), QStringLiteral("从第 2 节 到 3 节测试"));
        QCOMPARE(game->titletext[2]->text(), QString());
        QCOMPARE(game->game().entryCount(), 50);
        QSet<QString> second;
        for (int i = 26; i <= 50; ++i) {
            QCOMPARE(game->game().entry(i).English, s.CurrentWords.at(i - 26).English);
            const int n = wordOf(game, i).mid(1).toInt();
            QVERIFY(n >= 26 && n <= 60);
            second.insert(wordOf(game, i));
        }
        QCOMPARE(second.size(), 25);
        QVERIFY(env.messages.shown().isEmpty());
    }

    void labelsFallHalfTheirHeightEachTick()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        LowestRandom random;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QLabel *first = game->showtext[0];
        const int h = first->height();
        QVERIFY(h >= 12);
        QCOMPARE(first->x(), 23);
        game->Timer1_Timer();
        QVERIFY(first->isVisibleTo(game));
        QCOMPARE(first->y(), qRound(27 + h / 2.0));
        game->Timer1_Timer();
        QCOMPARE(first->y(), 27 + h);
        QVERIFY(!game->showtext[1]->isVisibleTo(game)); // released now, falls from the next tick
        QCOMPARE(game->currwordtext->text(), QStringLiteral("2"));
        game->Timer1_Timer();
        QVERIFY(game->showtext[1]->isVisibleTo(game));
        QCOMPARE(game->showtext[1]->y(), qRound(27 + h / 2.0));
        // It vanishes at the floor line, its bottom on or below it.
        QVERIFY(tickUntil(game, [&] { return !first->isVisibleTo(game); }));
        QVERIFY(game->game().label(0).top >= game->Line3->y() - h);
        QVERIFY(game->game().label(0).top - h / 2.0 < game->Line3->y() - h);
    }

    void typingAWordClearsBothItsOpenEntries()
    {
        TestEnvironment env;
        prepare(env, numberedWords(3));
        frmMain w;
        LowestRandom random;
        w.show();
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QCOMPARE(game->game().entryCount(), 6);
        QVERIFY(tickUntil(game, [&] { return game->game().LastReleased() == 6; }));
        QCOMPARE(game->game().FirstTracked(), 1); // nothing has landed yet

        const QString word = wordOf(game, 1);
        QList<int> twins;
        for (int i = 1; i <= 6; ++i)
            if (wordOf(game, i) == word)
                twins << i;
        QCOMPARE(twins.size(), 2);
        answer(w, word);
        for (int i : twins) {
            QVERIFY(game->game().entry(i).Cleared);
            QVERIFY(!game->showtext[i - 1]->isVisible());
        }
        QCOMPARE(closeSounds(env), 2);
        QCOMPARE(game->inputenglish->text(), QString());

        // A wrong word clears nothing and plays nothing, but empties the box too.
        answer(w, QStringLiteral("nothing"));
        QCOMPARE(closeSounds(env), 2);
        QCOMPARE(game->inputenglish->text(), QString());
        QCOMPARE(w.focusWidget(), game->inputenglish);
    }

    void aLandedEntryCanBeTypedOnlyWhileItIsFirstTracked()
    {
        TestEnvironment env;
        prepare(env, numberedWords(3));
        frmMain w;
        LowestRandom random;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        // Entry 2 lands: entry 1, which landed before it, is no longer tracked.
        QVERIFY(tickUntil(game, [&] { return g.FirstTracked() == 2; }));
        QVERIFY(!g.entry(1).Cleared && !g.entry(2).Cleared);
        answer(w, wordOf(game, 1));
        QVERIFY(!g.entry(1).Cleared);
        answer(w, wordOf(game, 2));
        QVERIFY(g.entry(2).Cleared);
        QVERIFY(!g.entry(1).Cleared);
    }

    void clearingEverythingReleasesAtOnceAndTheLastEndsTheGame()
    {
        TestEnvironment env;
        prepare(env, numberedWords(4));
        frmMain w;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        // Without a tick: each answer clears the only open entry and brings
        // the next one at once, until all 8 were out.
        for (int released = 1; released < 8; ++released) {
            QCOMPARE(g.LastReleased(), released);
            const QString word = wordOf(game, released);
            answer(w, word);
            QCOMPARE(g.LastReleased(), released + 1);
            QCOMPARE(game->currwordtext->text(), QString::number(released + 1));
            QVERIFY(env.messages.shown().isEmpty());
        }
        env.messages.answer(false);
        answer(w, wordOf(game, 8));
        QCOMPARE(env.messages.texts(), QStringList{EndQuestion});
        QCOMPARE(env.messages.shown().first().title, QStringLiteral("测试询问"));
        QCOMPARE(closeSounds(env), 8);
        // No: the game stays as it ended, with its clock stopped.
        QVERIFY(!game->Timer1->isActive());
        QCOMPARE(fallingLabels(game).size(), 8);
        QCOMPARE(w.focusWidget(), game->inputenglish);
    }

    void withoutTypingTheLastLandingEndsTheGame()
    {
        TestEnvironment env;
        prepare(env, numberedWords(3));
        frmMain w;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        env.messages.answer(false);
        QVERIFY(tickUntil(game, [&] { return !env.messages.shown().isEmpty(); }));
        QCOMPARE(env.messages.texts(), QStringList{EndQuestion});
        QVERIFY(!game->Timer1->isActive());
        QCOMPARE(g.LastReleased(), 6);
        QCOMPARE(g.FirstTracked(), 6);
        QVERIFY(!game->showtext[5]->isVisible());

        // After No, Enter still clears what is tracked, and all of it cleared
        // asks again; Yes starts a new game of the same kind.
        env.messages.clear();
        env.messages.answer(true);
        answer(w, wordOf(game, 6));
        QCOMPARE(closeSounds(env), 1);
        QCOMPARE(env.messages.texts(), QStringList{EndQuestion});
        QCOMPARE(game->StartKind, 1);
        QVERIFY(game->Timer1->isActive());
        QCOMPARE(g.LastReleased(), 1);
        QCOMPARE(fallingLabels(game).size(), 6);
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!g.entry(i).Cleared);
    }

    void yesAfterARangeTestDrawsAnew()
    {
        TestEnvironment env;
        prepare(env);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("e01.lib");
        s.CurrentTestRange.FromSection = 1;
        s.CurrentTestRange.ToSection = 3;
        frmMain w;
        trigger(w, "menuAllSpeed");
        conEachDrop *game = w.conEachDrop1;
        QStringList before;
        for (int i = 1; i <= 50; ++i)
            before << wordOf(game, i);
        env.messages.answer(true);
        QVERIFY(tickUntil(game, [&] { return !env.messages.shown().isEmpty(); }));
        QCOMPARE(env.messages.texts(), QStringList{EndQuestion});
        QCOMPARE(game->StartKind, 2);
        QVERIFY(game->Timer1->isActive());
        QStringList after;
        for (int i = 1; i <= 50; ++i)
            after << wordOf(game, i);
        QVERIFY(after != before);
        QCOMPARE(fallingLabels(game).size(), 50);
    }

    // An empty library loads one empty word: a game of two blank labels
    // would teach nothing, so it is refused as the other modes refuse too
    // few words, and no game shows.
    void anEmptyBookIsRefused()
    {
        TestEnvironment env;
        prepare(env, {});
        frmMain w;
        trigger(w, "menuSpeed");
        QCOMPARE(env.messages.texts(), QStringList{"  本节词汇不足四个词,不能进行此项练习!  "});
        QVERIFY(!w.conEachDrop1->isVisibleTo(&w));
        QVERIFY(!w.conEachDrop1->Timer1->isActive());
    }

    // While a dialog of the program is open over the game (its rules, the
    // dictionary being made) the fall stands still, and the end question
    // never comes on top of it: the game goes on once the dialog is closed.
    void theFallWaitsBehindDialogs()
    {
        TestEnvironment env;
        prepare(env, numberedWords(3));
        frmMain w;
        LowestRandom lowest;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        game->Timer1_Timer();
        auto standsStill = [game, &g](QDialog *d) {
            const double top = g.label(0).top;
            const int released = g.LastReleased();
            for (int t = 0; t < 400; ++t)
                game->Timer1_Timer();
            QCOMPARE(g.label(0).top, top);
            QCOMPARE(g.LastReleased(), released);
            QVERIFY(d->isVisible());
            d->reject();
        };
        env.dialogs.then(standsStill);
        QTest::mouseClick(game->Command2, Qt::LeftButton); // 规则
        QCOMPARE(env.dialogs.seen, QStringList{"frmDropRule"});
        const double top = g.label(0).top;
        game->Timer1_Timer();
        QVERIFY(g.label(0).top > top);

        // Near its end: all released, the last one falling.
        QVERIFY(tickUntil(game, [&] { return g.LastReleased() == 6; }));
        env.dialogs.then(standsStill);
        QTest::mouseClick(game->Command2, Qt::LeftButton);
        QVERIFY(env.messages.shown().isEmpty());
        QVERIFY(game->Timer1->isActive());

        // 生成字典 over the game (no dictionary yet), cancelled.
        env.dialogs.then(standsStill);
        trigger(w, "menuToolDict");
        QCOMPARE(env.dialogs.seen, (QStringList{"frmDropRule", "frmDropRule", "frmGenDict"}));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // Before the end question one line in the game's area tells how it went:
    // the time taken and the meanings that reached the floor, with their
    // words. A new game takes it away.
    void resultLineBeforeTheEndQuestion()
    {
        TestEnvironment env;
        prepare(env, numberedWords(3));
        env.clock.msOfDay = 9 * 3600 * 1000;
        frmMain w;
        LowestRandom lowest;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        const DropGame &g = game->game();
        auto *result = game->findChild<QLabel *>(QStringLiteral("gameresult"));
        QVERIFY(result);
        QVERIFY(!result->isVisibleTo(game));
        // Every entry is typed but both of w2's, which reach the floor.
        QStringList missed;
        bool asked = false;
        env.messages.answer(false);
        for (int t = 0; t < 2000 && !asked; ++t) {
            for (int i = g.FirstTracked(); i <= g.LastReleased(); ++i)
                if (!g.entry(i).Cleared && wordOf(game, i) != QLatin1String("w2"))
                    answer(w, wordOf(game, i));
            asked = !env.messages.shown().isEmpty();
            if (!asked) {
                env.clock.msOfDay += 500;
                game->Timer1_Timer();
                asked = !env.messages.shown().isEmpty();
            }
        }
        QVERIFY(asked);
        QCOMPARE(env.messages.texts(), QStringList{EndQuestion});
        QVERIFY(result->isVisibleTo(game));
        const qint64 seconds = (env.clock.msOfDay - 9 * 3600 * 1000) / 1000;
        const QString text = result->text();
        QVERIFY2(text.startsWith(
                     QStringLiteral("用时 %1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("落地 2 个")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("w2")) && text.contains(QStringLiteral("义2")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("w1")) && !text.contains(QStringLiteral("w3")), qPrintable(text));
        QVERIFY(game->rect().contains(result->geometry()));
        QVERIFY(result->fontMetrics().horizontalAdvance(text) <= result->contentsRect().width());

        trigger(w, "menuSpeed"); // a new game
        QVERIFY(!result->isVisibleTo(game));
    }

    void aNewRangeTestThatCannotBeDrawnSaysWhy()
    {
        TestEnvironment env;
        prepare(env);
        SessionState &s = session();
        s.CurrentTestRange.BookFile = QStringLiteral("e01.lib");
        s.CurrentTestRange.FromSection = 1;
        s.CurrentTestRange.ToSection = 1;
        frmMain w;
        trigger(w, "menuAllSpeed");
        conEachDrop *game = w.conEachDrop1;
        env.messages.answer(true);
        {
            PermissionsEnforced asUser;
            ReadOnlyPath locked(env.path("e01.lib"), true);
            QVERIFY(tickUntil(game, [&] { return !env.messages.shown().isEmpty(); }));
        }
        const QStringList texts = env.messages.texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], EndQuestion);
        QVERIFY2(texts[1].contains(QLatin1String("e01.lib")), qPrintable(texts[1]));
        QCOMPARE(env.messages.shown()[1].icon, MessageBoxRequest::Icon::Critical);
        QVERIFY(!game->Timer1->isActive());
        QVERIFY(!game->LabelsLoaded);
    }

    void longWordsMatch_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addRow("19 letters") << QStringLiteral("abcdefghijklmnopqrs");
        QTest::addRow("20 letters") << QStringLiteral("abcdefghijklmnopqrst");
    }
    void longWordsMatch()
    {
        QFETCH(QString, english);
        TestEnvironment env;
        prepare(env, {word(english, {}, QStringLiteral("长词"))});
        frmMain w;
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QCOMPARE(game->game().entryCount(), 2);
        answer(w, english);
        QVERIFY(game->game().entry(1).Cleared);
        QCOMPARE(game->game().LastReleased(), 2);
        QCOMPARE(closeSounds(env), 1);
    }

    void hintShowsEnglishFromTheSameLeftEdges()
    {
        TestEnvironment env;
        prepare(env, {word(QStringLiteral("international"), {}, QStringLiteral("国际的")),
                      word(QStringLiteral("at"), {}, QStringLiteral("在某处的一个很长的意思"))});
        frmMain w;
        showActive(w);
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QVector<QRect> before;
        for (QLabel *l : game->showtext)
            before << l->geometry();
        QTest::mouseClick(game->Command1, Qt::LeftButton);
        QVERIFY(game->game().HintOn());
        for (int k = 0; k < 4; ++k) {
            QLabel *l = game->showtext[k];
            QCOMPARE(l->text(), game->game().entry(k + 1).English.rtrimmed());
            QCOMPARE(l->x(), before[k].x());
            QCOMPARE(l->y(), before[k].y());
            QCOMPARE(l->size(), l->sizeHint());
        }
        QCOMPARE(w.focusWidget(), game->inputenglish);
        // F2 does the same from the keyboard: back to Chinese.
        QTest::keyClick(game->inputenglish, Qt::Key_F2);
        QVERIFY(!game->game().HintOn());
        for (int k = 0; k < 4; ++k)
            QCOMPARE(game->showtext[k]->geometry(), before[k]);
    }

    void rulesFromTheButtonAndF1()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showActive(w);
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        env.dialogs.then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); });
        QTest::keyClick(game->inputenglish, Qt::Key_F1);
        env.dialogs.then([](QDialog *d) { click(d, "Command1"); });
        QTest::mouseClick(game->Command2, Qt::LeftButton);
        QCOMPARE(env.dialogs.seen, (QStringList{"frmDropRule", "frmDropRule"}));
        QCOMPARE(w.focusWidget(), game->inputenglish);
        QVERIFY(game->Timer1->isActive());
    }

    void keyboardReachesEveryControl()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        showActive(w);
        trigger(w, "menuSpeed");
        conEachDrop *game = w.conEachDrop1;
        QCOMPARE(tabChain(game->inputenglish), (QStringList{"inputenglish", "Command1", "Command2"}));
        // Space on a focused button acts, and the focus goes back to the box.
        game->Command1->setFocus();
        QTest::keyClick(game->Command1, Qt::Key_Space);
        QVERIFY(game->game().HintOn());
        QCOMPARE(w.focusWidget(), game->inputenglish);
        QVERIFY(game->Command1->toolTip().contains(QLatin1String("F2")));
        QVERIFY(game->Command2->toolTip().contains(QLatin1String("F1")));
    }

    void rulesDialogTexts()
    {
        TestEnvironment env;
        frmDropRule d;
        QCOMPARE(d.windowTitle(), QStringLiteral("反映速度测试规则"));
        QCOMPARE(d.size(), QSize(296, 267));
        QCOMPARE(d.SkinLabel4->text(), QStringLiteral("反映速度测试规则说明"));
        // The heading stands out as in the other games' rules.
        QVERIFY(d.SkinLabel4->font().bold());
        QCOMPARE(d.SkinLabel4->alignment(), Qt::AlignCenter);
        QCOMPARE(d.SkinLabel1->text(),
                 QStringLiteral("1. 当看到上方有中文单词落下时,键入相应的英文单词,此中文就会消失."));
        QCOMPARE(d.SkinLabel2->text(),
                 QStringLiteral("2. 如果不知道中文单词相对应的英文,可用鼠标点暗示,这时屏幕上就会出现英文单词,"
                                "你也可以看着英文打字练习,再按一下暗示,就回到中文单词"));
        QCOMPARE(d.SkinLabel3->text(),
                 QStringLiteral("3. 每一组测试共50个单词,测试完毕如要再来一次,按菜单上反映速度测试即可."));
        QCOMPARE(d.Command1->text(), QStringLiteral("返回"));
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Every rule is shown whole, one under another, inside the dialog.
        QLabel *labels[] = {d.SkinLabel4, d.SkinLabel1, d.SkinLabel2, d.SkinLabel3};
        for (int i = 0; i < 4; ++i) {
            QLabel *l = labels[i];
            QVERIFY2(d.rect().contains(l->geometry()), qPrintable(l->objectName()));
            QVERIFY2(l->height() >= l->heightForWidth(l->width()) || !l->wordWrap(), qPrintable(l->objectName()));
            if (i > 0)
                QVERIFY(l->y() >= labels[i - 1]->geometry().bottom());
        }
        QVERIFY(d.rect().contains(d.Command1->geometry()));
        QVERIFY(d.Command1->y() >= d.SkinLabel3->geometry().bottom());
        click(&d, "Command1");
        QVERIFY(!d.isVisible());
    }
};

QTEST_MAIN(tst_dropwindow)
#include "tst_dropwindow.moc"
