/*
 * Keeps the rules of a multiple-choice run without widgets. traitsOf maps each kind to the flags
 * that the form and ChoiceRun check. ChoiceRun holds a copy of the questions, a 1-based position
 * and a limit, and choose, next and previous move the position within that limit.
 */
#include "choicerun.h"

#include "data/choicequestions.h"

ChoiceRunTraits traitsOf(ChoiceRunKind kind)
{
    //        listening arrows sound  again  section range  test   shuffled
    switch (kind) {
    case ChoiceRunKind::InitData:
        return {false, true, true, false, true, false, false, false};
    case ChoiceRunKind::InitListenData:
        return {true, true, false, false, true, false, false, false};
    case ChoiceRunKind::InitData1:
        return {false, false, true, true, true, false, true, true};
    case ChoiceRunKind::InitListenData1:
        return {true, false, false, true, true, false, true, true};
    case ChoiceRunKind::InitTestData:
        return {false, false, true, true, false, true, true, false};
    case ChoiceRunKind::InitListenTestData:
        return {true, false, false, true, false, true, true, false};
    }
    // This is reached only for a value outside the enum, and all flags are then false.
    return {};
}

QString wrongChoiceSound(int answer)
{
    static const char *const names[] = {"swa.lib", "swb.lib", "swc.lib", "swd.lib"};
    // The answer is clamped to 1..4 first, so 0 gives the first name, 7 gives the last, and the
    // array is never indexed out of range.
    return QString::fromLatin1(names[qBound(1, answer, 4) - 1]);
}

void ChoiceRun::start(ChoiceRunKind kind, const QVector<ChoiceQuestion> &questions, int englishPrompts)
{
    m_kind = kind;
    m_questions = questions;
    const int all = int(m_questions.size());
    // A listening run stops at the English prompts: 30 questions with englishPrompts 20 give a
    // limit of 20, while a non-listening run uses all 30.
    m_limit = listening() ? qBound(0, englishPrompts, all) : all;
    if (m_limit == 0) {
        // One default question is put in so that current() always has a question.
        m_questions = {ChoiceQuestion()};
        m_limit = 1;
    }
    m_position = 1;
}

const ChoiceQuestion &ChoiceRun::current() const
{
    // The position stays in 1..m_limit, so the index is always in range.
    return m_questions.at(m_position - 1);
}

ChoiceRun::Result ChoiceRun::choose(int option)
{
    // The option is checked before the answer is compared, so an out-of-range or empty slot is
    // never judged.
    if (option < 1 || option > 4 || isEmptyOption(current(), option - 1))
        return Result::Ignored;
    if (option != current().Answer)
        return Result::Wrong;
    // With a limit of 20, a right answer at 19 moves to 20. At 20, a test stays and asks to
    // restart, and a practice run goes back to 1.
    if (m_position < m_limit) {
        ++m_position;
        return Result::Moved;
    }
    if (traits().test)
        return Result::AskRestart;
    m_position = 1;
    return Result::Wrapped;
}

void ChoiceRun::next()
{
    m_position = m_position < m_limit ? m_position + 1 : 1;
}

void ChoiceRun::previous()
{
    m_position = m_position > 1 ? m_position - 1 : m_limit;
}
