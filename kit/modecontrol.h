#pragma once

#include <QWidget>

#include <functional>

class QKeySequence;
class QShortcut;
struct FileError;

// The words a run has to work with in sections from to to of a book of
// wordCount words: at most a section's 25 (a range test draws 25).
qint32 wordsOfSections(qint32 wordCount, qint32 from, qint32 to);
// The words of the run the session holds now: none for an empty book, whose
// section loads as one blank word, and none for a range on it.
qint32 wordsLoaded();
// Whether a run that needs `needed` words may go on `words`. When not, the
// main window's refusal says so ("本节词汇不足四个词,不能进行此项练习!" and the
// like for 15 and 25 words).
bool enoughWords(qint32 words, int needed);

// A mode of the main window: shown over its client area at 545 × 400 pixels,
// started by one of its own start methods, stopped by DisableData. What the
// modes have in common lives here, so that each of them behaves alike.
class ModeControl : public QWidget
{
    Q_OBJECT
public:
    explicit ModeControl(QWidget *parent = nullptr);

    // Stops every timer and activity and removes the controls the mode made
    // at run time. Safe to call when the mode is already stopped.
    virtual void DisableData() = 0;

protected:
    // The fewest words a run of the mode can teach anything with; a section
    // change onto fewer is refused and the run stays as it was.
    virtual int wordsNeeded() const { return 0; }

    // A key of the mode (← and → for the previous and the next word, …):
    // it works while the mode is on show in the active window, wherever the
    // focus is in it, except where the control with the focus takes the key
    // itself (a text box takes the arrows). Say the key in the tooltip of
    // the control it stands for.
    QShortcut *addKey(const QKeySequence &key, const std::function<void()> &action);

    // "上节" and "下节" of a section run, as every mode has them: the question
    // (title "测试询问"), the warning at the first or last section, and the
    // new section of CurrentStudent saved to the student file (a failure to
    // save is shown and the section stays), unless the new section has too
    // few words for the mode (refused, nothing saved). True when the section
    // changed:
    // the mode then starts again with restart().
    bool PreviousSection();
    bool NextSection();

    // Starts the run again on freshly loaded words: DisableData, the load
    // (LoadSectionWords or LoadTestWords; a book that cannot be read is
    // shown), then start (the mode's start method of the run).
    void restart(bool (*load)(FileError *), const std::function<void()> &start);

private:
    bool moveToSection(qint32 section);
};
