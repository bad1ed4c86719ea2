#pragma once

#include <QWidget>

#include <functional>

class QKeySequence;
class QShortcut;
struct FileError;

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
    // A key of the mode (← and → for the previous and the next word, …):
    // it works while the mode is on show in the active window, wherever the
    // focus is in it, except where the control with the focus takes the key
    // itself (a text box takes the arrows). Say the key in the tooltip of
    // the control it stands for.
    QShortcut *addKey(const QKeySequence &key, const std::function<void()> &action);

    // "上节" and "下节" of a section run, as every mode has them: the question
    // (title "测试询问"), the warning at the first or last section, and the
    // new section of CurrentStudent saved to the student file (a failure to
    // save is shown and the section stays). True when the section changed:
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
