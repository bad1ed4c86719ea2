#pragma once

#include "data/fileio.h"
#include "data/records.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

// The reaction-speed game without widgets: the list of falling entries, the
// fall clock's ticks, the releases and the typed answers. The window draws
// the labels as this class places them, runs the clock and turns the
// outcomes into sounds and the end question.

// One falling meaning. Each word of the game's list falls twice.
struct DropEntry
{
    Text20 English;
    Text20 Chinese;
    bool Cleared = false;
};

// The word typed for an entry: its English field up to the first two
// consecutive blanks (the whole field when it has none), trimmed.
QString dropAnswer(const Text20 &english);

// The list of a section game from the session's N words (CurrentWords,
// CurrentWordCount): entries 1 to N are the words after ShuffleWords, entries
// N + 1 to 2N the words after another ShuffleWords.
QVector<DropEntry> makeDropList();

// The same for a range test: entries 1 to N are the words already drawn,
// shuffled; then LoadTestWords draws anew and entries N + 1 to 2N are the new
// words, shuffled. False, with the reason in *error, when the second draw
// could not read the library; *list then holds the first half only.
bool makeTestDropList(QVector<DropEntry> *list, FileError *error = nullptr);

class DropGame
{
public:
    // Where the labels fall, in the control's pixels: the start line's span
    // and height, and the floor line's height.
    struct Geometry
    {
        int startLeft = 0;
        int startRight = 0;
        int startY = 0;
        int floorY = 0;
    };

    // The size a label takes for a text.
    using Measure = std::function<QSize(const QString &text)>;

    // The label of an entry as it stands after the last step. Its top may lie
    // on a half pixel: labels fall by half their height.
    struct Label
    {
        QString text;
        int left = 0;
        double top = 0;
        QSize size;
        bool visible = false;
    };

    // What a tick or an Enter did.
    struct Outcome
    {
        QVector<int> cleared;  // entries (1-based) cleared by the answer, in order
        QVector<int> landed;   // entries (1-based) that reached the floor on this tick uncleared
        bool released = false; // the next entry was released
        bool ended = false;    // the game is over: time for the end question
    };

    // A new game over entries: every label hidden at the start line, at a left
    // edge drawn by RandomBetween over the line's span, entry 1 released, the
    // first release interval drawn by RandomBetween(2, 8), the clock running.
    void start(QVector<DropEntry> entries, const Geometry &geometry, Measure measure);

    // Forgets the game (no entries, no labels, the clock stopped).
    void clear();

    // One tick of the fall clock (500 ms). Moves every tracked label down by
    // half its height, hides the ones at the floor, counts towards the next
    // release, and ends the game when the last label has reached the floor.
    // Does nothing once the clock has stopped.
    Outcome tick();

    // Enter with typed in the box: clears every open tracked entry whose word
    // it is. When every tracked entry is cleared, the next one is released at
    // once, or, when all have been released, the game ends (again, if the
    // end question was answered no before).
    Outcome enter(const QString &typed);

    // Labels show English instead of Chinese, or back; they keep their left
    // edges.
    void toggleHint();

    bool running() const { return m_running; }
    int entryCount() const { return m_entries.size(); }
    const DropEntry &entry(int i) const { return m_entries.at(i - 1); } // 1-based
    const Label &label(int k) const { return m_labels.at(k); }          // 0-based
    int FirstTracked() const { return m_firstTracked; }
    int LastReleased() const { return m_lastReleased; }
    int TickCount() const { return m_tickCount; }
    int ReleaseInterval() const { return m_releaseInterval; }
    bool HintOn() const { return m_hintOn; }
    // What the counter shows: the entries released so far, whether the clock
    // or a clear screen released the latest.
    int counter() const { return m_lastReleased; }

private:
    QString labelText(int k) const;
    bool atFloor(int k) const;

    QVector<DropEntry> m_entries;
    QVector<Label> m_labels;
    Geometry m_geometry;
    Measure m_measure;
    int m_firstTracked = 1;
    int m_lastReleased = 0;
    int m_tickCount = 0;
    int m_releaseInterval = 0;
    bool m_hintOn = false;
    bool m_running = false;
};
