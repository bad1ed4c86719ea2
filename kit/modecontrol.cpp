/*
 * Counts how many words a section or range of the current book offers, and refuses with a warning
 * a run that would get fewer than it needs. ModeControl is the base of every mode. Its keys defer
 * to the menu bar while that holds the focus. Section stepping asks the user, checks the target
 * section's words against the mode's wordsNeeded, and saves the student file, putting the old
 * section back if the save fails. When a step returns true the caller runs restart, which stops
 * the old run, loads the words and then starts the run.
 */
#include "modecontrol.h"

#include "data/records.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/mainbas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

// The range covers words SectionSize*(from-1) up to SectionSize*to, cut off at wordCount. If
// SectionSize is 25, a book of 60 words and section 3 give first 50 and last min(60, 75) = 60, so
// 10 words.
qint32 wordsOfSections(qint32 wordCount, qint32 from, qint32 to)
{
    // An empty book, a section before 1 or a reversed range gives 0.
    if (wordCount <= 0 || from < 1 || to < from)
        return 0;
    const qint64 first = qint64(SectionSize) * (from - 1);
    const qint64 last = qMin<qint64>(wordCount, qint64(SectionSize) * to);
    // A start past the end of the book makes last - first negative, which gives 0. A range of
    // several sections still yields at most SectionSize.
    return qint32(qBound(qint64(0), last - first, qint64(SectionSize)));
}

qint32 wordsLoaded()
{
    const SessionState &s = session();
    // The session's current word count is used only while the book has words.
    return s.CurrentLibrary.WordCount > 0 ? s.CurrentWordCount : 0;
}

bool enoughWords(qint32 words, int needed)
{
    if (words >= needed)
        return true;
    // needed picks the message: SectionSize or more, 15 or more, otherwise the smallest. A mode
    // needing 4 words that gets 3 sees the last warning.
    if (needed >= SectionSize)
        ShowWarning(QStringLiteral("本节词汇不足25个词,不能进行此项练习!"));
    else if (needed >= 15)
        ShowWarning(QStringLiteral("本节词汇不足15个词,不能进行此项练习!"));
    else
        ShowWarning(QStringLiteral("本节词汇不足四个词,不能进行此项练习!"));
    return false;
}

ModeControl::ModeControl(QWidget *parent) : QWidget(parent) {}

QShortcut *ModeControl::addKey(const QKeySequence &key, const std::function<void()> &action)
{
    // A window shortcut of a hidden widget does not fire: only the mode on
    // show takes its keys.
    auto *shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The lambda holds the shortcut and key by value, so it can forward exactly this key to the
    // menu bar.
    connect(shortcut, &QShortcut::activated, this, [shortcut, key, action] {
        // After Alt the menu bar holds the keyboard: the keys move through
        // the menus there, as they do in every other window.
        if (auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget())) {
            // Only the first combination of a multi-key sequence is forwarded.
            const QKeyCombination combination = key[0];
            QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
            shortcut->setEnabled(false); // the key is the menu bar's now, not this shortcut's again
            QCoreApplication::sendEvent(bar, &press);
            // Enabled again right after the send, so the mode still owns the key once the menu bar
            // lets go.
            shortcut->setEnabled(true);
            return;
        }
        action();
    });
    return shortcut;
}

bool ModeControl::PreviousSection()
{
    // A "no" answer changes nothing and returns false.
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否要载入本书上一节单词学习?  ")))
        return false;
    const qint32 section = session().CurrentStudent.Section;
    // Sections are numbered from 1.
    if (section < 2) {
        ShowWarning(QStringLiteral("这已经是本书第一节了,万事开头难!"));
        return false;
    }
    return moveToSection(section - 1);
}

bool ModeControl::NextSection()
{
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否要载入本书下一节新单词学习?  ")))
        return false;
    const SessionState &s = session();
    const qint32 sections = sectionCount(s.CurrentLibrary.WordCount);
    // sectionCount(WordCount) is the number of the last section.
    if (s.CurrentStudent.Section >= sections) {
        ShowWarning(QStringLiteral("第%1节已经是本书最后一节了,恭喜您已经学完本书!").arg(sections));
        return false;
    }
    return moveToSection(s.CurrentStudent.Section + 1);
}

bool ModeControl::moveToSection(qint32 section)
{
    SessionState &s = session();
    // The default wordsNeeded of 0 always passes, because wordsOfSections never returns less than
    // 0.
    if (!enoughWords(wordsOfSections(s.CurrentLibrary.WordCount, section, section), wordsNeeded()))
        return false;
    // Kept so a failed save can put the student back on the old section.
    const qint32 before = s.CurrentStudent.Section;
    s.CurrentStudent.Section = section;
    FileError error;
    if (!SaveStudent(&error)) {
        // Memory and file keep agreeing: the mode stays where it was.
        s.CurrentStudent.Section = before;
        ShowError(FileErrorText(error, QStringLiteral("学员文件"),
                                QStringLiteral("学习进度没有保存，仍停留在第 %1 节").arg(before)));
        return false;
    }
    return true;
}

// DisableData runs first, so the old run's timers and controls are gone before LoadWords replaces
// the words that start then uses.
void ModeControl::restart(bool (*load)(FileError *), const std::function<void()> &start)
{
    DisableData();
    LoadWords(load);
    start();
}
