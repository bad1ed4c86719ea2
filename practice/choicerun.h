#pragma once

#include "data/session.h"

#include <QString>
#include <QVector>

// The state of one run of the multiple-choice mode (choice practice,
// listening choice and their tests), without widgets: the prepared questions,
// the current one, and what a choice or a step leads to.

// The six exercises, named by the start method of conEachOption that begins them.
enum class ChoiceRunKind {
    InitData,           // section practice
    InitListenData,     // section listening practice
    InitData1,          // section test (shuffled)
    InitListenData1,    // section listening test (shuffled)
    InitTestData,       // range test (a random draw)
    InitListenTestData, // range listening test (a random draw)
};

// How each kind of run looks and goes on.
struct ChoiceRunTraits
{
    bool listening;      // the prompt is spoken; 重读 and 暗示 are shown
    bool arrows;         // previous / next question arrows
    bool soundBox;       // 声音开启 shown and ticked (hidden and unticked otherwise)
    bool againButton;    // 再来
    bool sectionButtons; // 上节 and 下节
    bool range;          // words drawn from the test range; 课程 chooses the range
    bool test;           // stays on the last question and asks to restart
    bool shuffled;       // a restart shuffles the section's words again
};
ChoiceRunTraits traitsOf(ChoiceRunKind kind);

// The effect played on a wrong choice, by the slot (1..4) of the right option.
QString wrongChoiceSound(int answer);

class ChoiceRun
{
public:
    enum class Result {
        Ignored,    // an option that offers nothing: no judgement
        Wrong,      // the question stays; mark the chosen and the right option
        Moved,      // right: the next question
        Wrapped,    // right on the last question of a practice run: question 1
        AskRestart, // right on the last question of a test: it stays, ask to start another test
    };

    // Starts a run at question 1 over its own copy of questions, of which
    // the first englishPrompts give English prompts. A listening run uses
    // only those; the others use all.
    void start(ChoiceRunKind kind, const QVector<ChoiceQuestion> &questions, int englishPrompts);

    ChoiceRunKind kind() const { return m_kind; }
    ChoiceRunTraits traits() const { return traitsOf(m_kind); }
    bool listening() const { return traits().listening; }

    // The current question, 1 to limit().
    int position() const { return m_position; }
    int limit() const { return m_limit; }
    // A run without questions has one empty question, so that there is always
    // a current one.
    const ChoiceQuestion &current() const;

    // The option (1..4) chosen for the current question.
    Result choose(int option);

    // The arrows: one question on or back, round the ends.
    void next();
    void previous();

private:
    ChoiceRunKind m_kind = ChoiceRunKind::InitData;
    QVector<ChoiceQuestion> m_questions;
    int m_limit = 1;
    int m_position = 1;
};
