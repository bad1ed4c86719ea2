/*
 * Keeps the rules of a type-in run apart from widgets: the traits of each kind, the answer a
 * stored English field asks for, and how the position and the hint move. expectedAnswer and
 * giveHint share the double-blank rule, so a hint starts over once it has shown exactly the
 * answer.
 */
#include "typerun.h"

namespace {

// Two blanks in a row end the part of the field that is asked for.
const QLatin1StringView DoubleBlank("  ");

// Without leading and trailing blanks (only blanks: a field holds nothing else).
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Only spaces are removed, unlike QString::trimmed: "  ab  " becomes "ab".
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

TypeRunTraits traitsOf(TypeRunKind kind)
{
    //        listening arrows speech again  section range  asks   shuffled
    switch (kind) {
    // Each row gives the fields in the order of TypeRunTraits, as the heading above shows.
    case TypeRunKind::InitData:
        return {false, true, false, false, true, false, false, false};
    case TypeRunKind::InitListenData:
        return {true, true, true, false, true, false, false, false};
    case TypeRunKind::InitListenData1:
        return {true, false, true, true, true, false, true, true};
    case TypeRunKind::InitData1:
        return {false, false, false, true, true, false, true, true};
    case TypeRunKind::InitTestData:
        return {false, false, false, true, false, true, true, false};
    case TypeRunKind::InitListenTestData:
        return {true, false, true, true, false, true, true, false};
    }
    // A value outside the enum gets every trait false.
    return {};
}

QString expectedAnswer(const Text20 &english)
{
    const QString &field = english.text();
    // "apple  fruit" is cut at index 5 and gives "apple"; "ice cream" has no double blank and
    // stays whole.
    const qsizetype cut = field.indexOf(DoubleBlank);
    return trimBlanks(cut < 0 ? field : field.left(cut));
}

bool isRightAnswer(const Text20 &english, const QString &typed)
{
    return typed.trimmed() == expectedAnswer(english);
}

void TypeRun::start(TypeRunKind kind, const QVector<WordRecord> &words)
{
    m_kind = kind;
    m_words = words;
    if (m_words.isEmpty())
        m_words.append(WordRecord());
    m_position = 1;
    m_hintLength = 0;
}

TypeRun::Step TypeRun::next()
{
    m_hintLength = 0;
    // With 3 words at word 3, the position becomes 4, which is past 3. It goes back to 1 and
    // returns AskRestart in asking kinds, Wrapped otherwise.
    if (++m_position <= count())
        return Step::Moved;
    m_position = 1;
    return traits().asksAtEnd ? Step::AskRestart : Step::Wrapped;
}

void TypeRun::previous()
{
    m_hintLength = 0;
    if (--m_position < 1)
        m_position = count();
}

QString TypeRun::giveHint()
{
    const QString &field = current().English.text();
    // Held at the field's width: more presses show the whole field again.
    m_hintLength = qMin(m_hintLength + 1, int(field.size()));
    const QString shown = field.left(m_hintLength);
    // For "cat" padded with blanks, the hints show "c", "ca", then "cat". "cat" equals the answer,
    // so the length resets and the next hint shows "c" again.
    if (field.contains(DoubleBlank) && trimBlanks(shown) == expectedAnswer(current().English))
        m_hintLength = 0;
    return shown;
}
