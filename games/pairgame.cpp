/*
 * Deals word cards and runs a pair-matching board without widgets. dealPairCards lays out meanings
 * and English words that share a word number, then shuffles them. PairGame keeps one Cell per
 * board position and funnels clicks through whenFree, so picks run one at a time in order. judge
 * holds a pair on screen while its effects run, and every change is reported through the Effects
 * callbacks. moveOverCells and nearestShownCell move a cursor over the cells still shown.
 */
#include "pairgame.h"

#include "data/random.h"

#include <cstdlib>

QVector<PairCard> dealPairCards(const QVector<WordRecord> &words, int pairs)
{
    pairs = qMax(pairs, 0);
    QVector<PairCard> cards(2 * pairs);
    // Cards 0 to pairs - 1 hold meanings and cards pairs to 2·pairs - 1 hold English words, both
    // tagged with word number k; with 25 pairs and 20 words, cards 20 to 24 and 45 to 49 stay
    // empty with word 0.
    for (int k = 1; k <= pairs && k <= words.size(); ++k) {
        const WordRecord &w = words[k - 1];
        cards[k - 1] = {w.Chinese.text(), k};
        cards[k + pairs - 1] = {w.English.text(), k};
    }
    const int n = cards.size();
    // Each position in turn is swapped with a position drawn by RandomBetweenExcept(1, n, i).
    for (int i = 1; i <= n; ++i) {
        const int m = RandomBetweenExcept(1, n, i);
        std::swap(cards[i - 1], cards[m - 1]);
    }
    return cards;
}

PairGame::PairGame(const Rules &rules, Effects effects) : m_rules(rules), m_fx(std::move(effects))
{
    m_cells.resize(qMax(rules.cells, 0));
}

void PairGame::start(const QVector<WordRecord> &words)
{
    // A new generation lets a judge still in its pause see that the board was dealt anew.
    ++m_generation;
    m_waiting.clear();
    m_wrongPairs.clear();
    m_selected = NoCell;
    // A board of 50 cells takes 25 pairs; cells beyond the dealt cards, and empty cards, start
    // hidden.
    const QVector<PairCard> cards = dealPairCards(words, m_cells.size() / 2);
    for (int n = 0; n < m_cells.size(); ++n) {
        Cell &c = m_cells[n];
        c.card = n < cards.size() ? cards[n] : PairCard{};
        c.shown = c.card.word != 0;
        c.labelShown = c.shown && m_rules.labelWhenNormal;
        c.look = Look::Normal;
        changed(n);
    }
}

void PairGame::click(int cell)
{
    whenFree([this, cell] { pick(cell); });
}

void PairGame::whenFree(std::function<void()> action)
{
    m_waiting.append(std::move(action));
    // While a judge holds its pair or a drain is running, the action only waits: the running loop
    // takes it after the current action returns.
    if (m_holding || m_draining)
        return;
    m_draining = true;
    while (!m_waiting.isEmpty()) {
        const std::function<void()> next = m_waiting.takeFirst();
        next();
    }
    m_draining = false;
}

void PairGame::dropWaiting()
{
    m_waiting.clear();
}

int PairGame::shownCount() const
{
    int n = 0;
    for (const Cell &c : m_cells)
        n += c.shown ? 1 : 0;
    return n;
}

void PairGame::pick(int cell)
{
    // Clicks on cells out of range or already gone are ignored.
    if (cell < 0 || cell >= m_cells.size() || !m_cells[cell].shown)
        return;
    if (m_selected == NoCell) {
        setLook(cell, Look::Picked, true);
        m_selected = cell;
        if (m_fx.sound)
            m_fx.sound(QStringLiteral("s01.lib"), 1);
        return;
    }
    judge(cell);
}

void PairGame::judge(int cell)
{
    const int first = m_selected;
    // Clicking the selected card again is no pair: judged is not reported, but the click is
    // recorded as a wrong pair and the card is turned back.
    const bool pair = cell != first && m_cells[cell].card.word == m_cells[first].card.word;
    const quint64 generation = m_generation;
    if (m_fx.judged && cell != first)
        m_fx.judged(first, cell, pair);

    // The pair stays on screen, both cards picked, while its sound and pause
    // run; clicks made meanwhile wait in m_waiting.
    m_holding = true;
    setLook(cell, Look::Picked, true);
    if (m_fx.showNow)
        m_fx.showNow(cell);
    if (m_fx.sound)
        m_fx.sound(pair ? QStringLiteral("sclose.lib") : QStringLiteral("snone.lib"), 0);
    if (m_rules.holdSeconds > 0 && m_fx.wait)
        m_fx.wait(m_rules.holdSeconds);
    m_holding = false;

    if (generation != m_generation)
        return; // a new board was dealt meanwhile
    if (pair) {
        hide(first);
        hide(cell);
    } else {
        // Wrong pairs are kept in click order, first card then second, as trimmed texts.
        m_wrongPairs.append({m_cells[first].card.text.trimmed(), m_cells[cell].card.text.trimmed()});
        setLook(first, Look::Normal, m_rules.labelWhenNormal);
        setLook(cell, Look::Normal, m_rules.labelWhenNormal);
    }
    m_selected = NoCell;
    // cleared fires only when a matching pair has emptied the board.
    if (pair && shownCount() == 0 && m_fx.cleared)
        m_fx.cleared();
}

void PairGame::setLook(int cell, Look look, bool labelShown)
{
    Cell &c = m_cells[cell];
    c.look = look;
    c.labelShown = labelShown;
    changed(cell);
}

void PairGame::hide(int cell)
{
    Cell &c = m_cells[cell];
    c.shown = false;
    c.labelShown = false;
    changed(cell);
}

void PairGame::changed(int cell)
{
    if (m_fx.changed)
        m_fx.changed(cell);
}

QVector<bool> PairGame::shownCells() const
{
    QVector<bool> out(m_cells.size());
    for (int n = 0; n < m_cells.size(); ++n)
        out[n] = m_cells[n].shown;
    return out;
}

// A cursor outside the board goes to the first shown cell, or stays where it is when none is
// shown; Left and Right step to the previous or next shown cell in cell order, crossing row ends.
int moveOverCells(const QVector<bool> &shown, int from, CellMove move, int columns)
{
    const int count = shown.size();
    if (from < 0 || from >= count) {
        const int first = nearestShownCell(shown, 0);
        return first < 0 ? from : first;
    }
    switch (move) {
    case CellMove::Left:
        for (int n = from - 1; n >= 0; --n)
            if (shown[n])
                return n;
        return from;
    case CellMove::Right:
        for (int n = from + 1; n < count; ++n)
            if (shown[n])
                return n;
        return from;
    case CellMove::Up:
    case CellMove::Down:
        break;
    }
    columns = qMax(columns, 1);
    // Rows round up: 7 cells in 5 columns make 2 rows, the second holding 2 cells.
    const int rows = (count + columns - 1) / columns;
    const int column = from % columns;
    const int step = move == CellMove::Up ? -1 : 1;
    // Up or Down goes to the nearest row in that direction with any shown cell and takes its shown
    // column closest to the current one, the leftmost on a tie: from cell 12 with 5 columns, Up
    // with only cells 5 and 9 shown gives 5.
    for (int row = from / columns + step; row >= 0 && row < rows; row += step) {
        int best = -1;
        for (int c = 0; c < columns && row * columns + c < count; ++c)
            if (shown[row * columns + c] && (best < 0 || std::abs(c - column) < std::abs(best - column)))
                best = c;
        if (best >= 0)
            return row * columns + best;
    }
    return from;
}

// Returns the first shown cell at or after from, else the nearest one before it, else -1; a from
// past the end searches back from the last cell.
int nearestShownCell(const QVector<bool> &shown, int from)
{
    const int count = shown.size();
    for (int n = qMax(from, 0); n < count; ++n)
        if (shown[n])
            return n;
    for (int n = qMin(from, count) - 1; n >= 0; --n)
        if (shown[n])
            return n;
    return -1;
}
