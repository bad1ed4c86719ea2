#pragma once

#include "data/records.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

// The pair-finding of the eye and memory challenges, without widgets: the
// deal of the cards, the pick and compare of two cells, and the clicks that
// arrive while a picked pair is held on screen. The window shows the cells as
// this class describes them and turns the effects into sound and pauses.

// One cell of the board: the text it shows and the number (1-based) of the
// word whose meaning or English word it is. Cells pair by number, never by
// text, so two words with the same meaning do not pair across.
struct PairCard
{
    QString text;
    int word = 0; // 0: no word (a board dealt from too few words)
};

// Cells 0 to pairs - 1 get the Chinese of words 1 to pairs and cells pairs to
// 2 × pairs - 1 their English, as stored; then every cell n (1-based, in
// increasing order) swaps text and number with a cell drawn by
// RandomBetweenExcept(1, 2 × pairs, n). Words beyond the first pairs take no
// part; missing words leave their cells without a word.
QVector<PairCard> dealPairCards(const QVector<WordRecord> &words, int pairs);

// Keyboard moves over the shown cells of a grid of `columns` columns: the next
// shown cell in the direction, or from when there is none. Left and right go
// through the cells in reading order; up and down go to the nearest row that
// way with a shown cell, to the shown cell of it nearest to from's column (the
// left one of two). From a cell outside the board every move goes to the
// first shown cell.
enum class CellMove { Left, Right, Up, Down };
int moveOverCells(const QVector<bool> &shown, int from, CellMove move, int columns);

// from itself while it is shown, else the next shown cell in reading order,
// else the last one before it (for a focus whose cell has just been removed);
// -1 when no cell is shown.
int nearestShownCell(const QVector<bool> &shown, int from);

class PairGame
{
public:
    // The look of a card: normal (the eye challenge's ruled card, the memory
    // challenge's card back) or picked (red frame, or the turned face).
    enum class Look { Normal, Picked };

    struct Cell
    {
        PairCard card;
        bool shown = false;      // a removed cell, or one without a word, is hidden
        bool labelShown = false; // the text on the card
        Look look = Look::Normal;
    };

    // What differs between the games: whether the text shows on a card that
    // is not picked (eye: yes; memory: face down, no), and how long a judged
    // pair stays on screen after its sound has ended.
    struct Rules
    {
        int cells = 50;
        bool labelWhenNormal = true;
        int holdSeconds = 0;
    };

    // What the game asks of its window. Every member may be empty.
    struct Effects
    {
        std::function<void(int cell)> changed;                        // show the cell as it now is
        std::function<void(int cell)> showNow;                        // and paint it before returning
        std::function<void(const QString &name, int flags)> sound;    // PlaySoundFile
        std::function<void(int seconds)> wait;                        // WaitSeconds
        std::function<void(int first, int second, bool pair)> judged; // two cells compared
        std::function<void()> cleared;                                // the last pair has gone
    };

    static constexpr int NoCell = 99;

    PairGame(const Rules &rules, Effects effects);

    // A new board from words already in their new order: the first
    // rules.cells / 2 take part. Every cell shown with its normal look,
    // nothing picked, no click waiting. A start during a held pair ends that
    // pair: its outcome and the clicks made meanwhile are dropped.
    void start(const QVector<WordRecord> &words);

    // A click on a cell (card or text). The first pick takes the picked look
    // and starts "s01.lib" without waiting. The second is painted at once and
    // held while "snone.lib" (different words, or the same cell again) or
    // "sclose.lib" (a pair) plays to its end, and, where the rules say, for a
    // pause; then the two cells return to normal or are removed. A hidden cell
    // does not react.
    void click(int cell);

    // Runs action now, or, while a pair is held, after the hold and after the
    // clicks made before it, in order. click() goes through here; the window
    // passes its own buttons through it as well.
    void whenFree(std::function<void()> action);

    // Drops the clicks and actions still waiting (the mode is being hidden).
    void dropWaiting();

    bool holding() const { return m_holding; }
    int selectedCell() const { return m_selected; }
    int cellCount() const { return m_cells.size(); }
    const Cell &cell(int n) const { return m_cells.at(n); }
    // Cells still on the board.
    int shownCount() const;
    // The texts of the two cards of each wrong pair of this board, in order.
    const QList<QPair<QString, QString>> &wrongPairs() const { return m_wrongPairs; }

    // Which cells are on the board, for the keyboard moves below.
    QVector<bool> shownCells() const;

private:
    void pick(int cell);
    void judge(int cell);
    void setLook(int cell, Look look, bool labelShown);
    void hide(int cell);
    void changed(int cell);
    void drain();

    Rules m_rules;
    Effects m_fx;
    QVector<Cell> m_cells;
    int m_selected = NoCell;
    bool m_holding = false;
    bool m_draining = false;
    quint64 m_generation = 0; // raised by every start, so a held pair knows it is stale
    QList<std::function<void()>> m_waiting;
    QList<QPair<QString, QString>> m_wrongPairs;
};
