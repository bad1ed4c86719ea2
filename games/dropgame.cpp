/*
 * Builds the reaction-speed game's falling lists from the session's words and runs the game
 * without widgets. start places a label for every entry and must come before tick and enter. tick
 * moves the labels of entries m_firstTracked to m_lastReleased (1-based, while m_labels is
 * 0-based) and counts towards the next release. enter clears matching entries in that same window
 * and may release the next one early, and both report what happened in an Outcome for the window
 * to act on.
 */
#include "dropgame.h"

#include "data/random.h"
#include "data/session.h"
#include "data/words.h"

// Example: a field "apple  n. fruit" has its first double blank at 5, so the answer is "apple";
// "ice cream" has none and is kept whole, only trimmed.
QString dropAnswer(const Text20 &english)
{
    const QString &field = english.text();
    const qsizetype gap = field.indexOf(QLatin1String("  "));
    return (gap < 0 ? field : field.left(gap)).trimmed();
}

namespace {

int sessionWordCount()
{
    const SessionState &s = session();
    // Clamped to 0..CurrentWords.size(), so a negative count gives an empty list and a count past
    // the held words never reads beyond them.
    return qMax(0, qMin<int>(s.CurrentWordCount, s.CurrentWords.size()));
}

void appendWords(QVector<DropEntry> *list, int n)
{
    const QVector<WordRecord> &words = session().CurrentWords;
    for (int i = 0; i < n; ++i) {
        const WordRecord w = words.value(i);
        list->append(DropEntry{w.English, w.Chinese, false});
    }
}

} // namespace

QVector<DropEntry> makeDropList()
{
    const int n = sessionWordCount();
    QVector<DropEntry> list;
    list.reserve(2 * n);
    ShuffleWords();
    appendWords(&list, n);
    // The second shuffle gives the same words a fresh order for their second fall.
    ShuffleWords();
    appendWords(&list, n);
    return list;
}

bool makeTestDropList(QVector<DropEntry> *list, FileError *error)
{
    const int n = sessionWordCount();
    list->clear();
    list->reserve(2 * n);
    ShuffleWords();
    appendWords(list, n);
    // On a failed draw the function returns before the second shuffle, leaving only the first half
    // in *list.
    if (!LoadTestWords(error))
        return false;
    ShuffleWords();
    appendWords(list, n);
    return true;
}

void DropGame::start(QVector<DropEntry> entries, const Geometry &geometry, Measure measure)
{
    m_entries = std::move(entries);
    m_geometry = geometry;
    m_measure = std::move(measure);
    m_hintOn = false;
    m_labels.resize(m_entries.size());
    for (int k = 0; k < m_labels.size(); ++k) {
        Label &label = m_labels[k];
        label.text = labelText(k);
        label.size = m_measure(label.text);
        label.visible = false;
        // The left edge keeps the whole label on the start line: with startLeft 10, startRight 300
        // and a label 60 wide it is drawn between 10 and 240.
        label.left = RandomBetween(geometry.startLeft, geometry.startRight - label.size.width());
        label.top = geometry.startY + 2;
    }
    // Entry 1 counts as released at once; an empty list leaves the clock stopped, so tick does
    // nothing.
    m_firstTracked = 1;
    m_lastReleased = 1;
    m_tickCount = 0;
    m_releaseInterval = RandomBetween(2, 8);
    m_running = !m_entries.isEmpty();
}

void DropGame::clear()
{
    m_entries.clear();
    m_labels.clear();
    m_measure = nullptr;
    m_firstTracked = 1;
    m_lastReleased = 0;
    m_tickCount = 0;
    m_releaseInterval = 0;
    m_hintOn = false;
    m_running = false;
}

QString DropGame::labelText(int k) const
{
    const DropEntry &e = m_entries.at(k);
    // Trailing blanks of the field are not drawn: the label is as wide as the
    // text it shows, so every meaning can start anywhere along the line.
    return (m_hintOn ? e.English : e.Chinese).rtrimmed();
}

bool DropGame::atFloor(int k) const
{
    const Label &label = m_labels.at(k);
    // A label lands when its bottom reaches the floor: with floorY 400 and a height of 20, that is
    // a top of 380 or more.
    return label.top >= m_geometry.floorY - label.size.height();
}

DropGame::Outcome DropGame::tick()
{
    Outcome out;
    if (!m_running)
        return out;
    const int last = m_lastReleased;
    for (int i = m_firstTracked; i <= last; ++i) {
        Label &label = m_labels[i - 1];
        label.visible = !m_entries.at(i - 1).Cleared;
        const bool wasAtFloor = atFloor(i - 1);
        // A label without height would never land: it falls at least half a pixel.
        label.top += qMax(label.size.height(), 1) / 2.0;
        if (atFloor(i - 1)) {
            // Reported only on the tick the label crosses the floor and only if uncleared; on
            // later ticks wasAtFloor is already true.
            if (!wasAtFloor && !m_entries.at(i - 1).Cleared)
                out.landed.append(i);
            label.visible = false;
            // The window's start moves to the latest entry found at the floor, so entries before
            // it are no longer moved or checked.
            m_firstTracked = i;
        }
    }
    if (++m_tickCount >= m_releaseInterval) {
        m_tickCount = 0;
        // Later intervals are drawn from 3 to 14 ticks, 1.5 to 7 seconds at 500 ms a tick.
        m_releaseInterval = RandomBetween(3, 14);
        if (m_lastReleased < m_entries.size()) {
            ++m_lastReleased;
            out.released = true;
        }
    }
    // Ends once every entry is released and the last one is at the floor; a running game has
    // entries, so size() - 1 is a valid index.
    if (m_lastReleased == m_entries.size() && atFloor(m_entries.size() - 1)) {
        m_running = false;
        out.ended = true;
    }
    return out;
}

DropGame::Outcome DropGame::enter(const QString &typed)
{
    Outcome out;
    // enter does not check m_running, so after the game has ended it can report ended again.
    if (m_entries.isEmpty())
        return out;
    const QString answer = typed.trimmed();
    bool allCleared = true;
    for (int i = m_firstTracked; i <= m_lastReleased; ++i) {
        DropEntry &e = m_entries[i - 1];
        // The same word falls twice, so one Enter clears both entries when both are in the window
        // and uncleared.
        if (!e.Cleared && dropAnswer(e.English) == answer) {
            e.Cleared = true;
            m_labels[i - 1].visible = false;
            out.cleared.append(i);
        }
        // Any uncleared entry in the window, landed or not, leaves the next release to the clock.
        allCleared = allCleared && e.Cleared;
    }
    if (!allCleared)
        return out;
    if (m_lastReleased == m_entries.size()) {
        m_running = false;
        out.ended = true;
    } else {
        ++m_lastReleased;
        // An early release restarts the tick count but keeps the drawn interval, so the clock's
        // next release counts from this one.
        m_tickCount = 0;
        out.released = true;
    }
    return out;
}

void DropGame::toggleHint()
{
    m_hintOn = !m_hintOn;
    // Sizes are measured again because the other language's text has another width; left edges
    // stay.
    for (int k = 0; k < m_labels.size(); ++k) {
        m_labels[k].text = labelText(k);
        m_labels[k].size = m_measure(m_labels[k].text);
    }
}
