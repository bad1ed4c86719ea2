#pragma once

#include "cardpictures.h"
#include "kit/learninglog.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"
#include "pairgame.h"

#include <QMargins>
#include <QVector>

#include <functional>
#include <memory>

class CardLabel;
class GameResultLine;
class CardPicture;
class QPushButton;

// What the eye and the memory challenge share: a board of cells, each a card
// (`Images`) with its text (`showtext`) on it, the title line, "再来" and
// "规则", the clicks (mouse, or the arrow keys and Space or Enter) and the two
// start methods. The game itself is a PairGame; this window shows it.
class PairGameMode : public ModeControl
{
    Q_OBJECT
public:
    // Start methods: the current section, or the words LoadTestWords drew.
    void InitData();
    void InitTestData();
    // The game has no timer; clicks still waiting for a held pair are dropped.
    void DisableData() override;

    // The word number (1-based) a cell holds; the cell picked first, or 99.
    int CellWord(int cell) const { return m_game.cell(cell).card.word; }
    int SelectedCell() const { return m_game.selectedCell(); }
    // 1 after InitData, 2 after InitTestData, 0 before the first start.
    int StartKind() const { return m_startKind; }
    // The cell the keyboard is on (-1 on an empty board).
    int focusCell() const { return m_focus; }

    QVector<CardPicture *> Images;
    QVector<CardLabel *> showtext;
    QPushButton *Command1 = nullptr; // 再来
    QPushButton *Command2 = nullptr; // 规则
    // How the game went, on the empty board once the last pair has gone.
    GameResultLine *gameresult = nullptr;

protected:
    struct Design
    {
        PairGame::Rules rules;
        int columns = 5;
        std::function<QRect(int cell)> card; // in pixels
        QMargins textMargins;                // the text's place inside its card
        cardpictures::Look normal, picked;
        uikit::TitleLine::Layout title;
        QPoint again, showRules; // the buttons' places
        std::function<void(QWidget *owner)> rulesDialog;
        AnswerMode answerMode = AnswerMode::Eye; // for the learning record
    };
    PairGameMode(const Design &design, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void start(int kind);
    void Command1_Click();
    void Command2_Click();
    void showResult();
    void showCell(int cell);
    void paintNow(int cell);
    void setFocusCell(int cell);
    void placeFocusMark();

    Design m_design;
    PairGame m_game;
    // The learning record: a found pair is right, a wrong pair wrong for both words shown.
    void judge(int first, int second, bool pair);
    QVector<WordRecord> m_words; // the words of the board
    AnswerStopwatch m_watch;     // from the board dealt or the last pair compared
    std::unique_ptr<uikit::TitleLine> m_title;
    QWidget *m_focusMark = nullptr;
    int m_focus = -1;
    bool m_markShown = true; // the mark shows while the keyboard is in use, not after a click
    int m_startKind = 0;
};
