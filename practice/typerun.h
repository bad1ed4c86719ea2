#pragma once

#include "data/records.h"

#include <QString>
#include <QVector>

// The state of one run of the type-in mode (practice, dictation and their
// tests), without widgets: the words of the run, the current word, the hint
// and how the run goes on at the end of its list.

// The six exercises, named by the start method of conEachType that begins them.
enum class TypeRunKind {
    InitData,           // section practice
    InitListenData,     // section dictation
    InitListenData1,    // section dictation test (shuffled)
    InitData1,          // section test (shuffled)
    InitTestData,       // range test (a random draw)
    InitListenTestData, // range dictation test (a random draw)
};

// How each kind of run looks and goes on.
struct TypeRunTraits
{
    bool listening;      // the word is spoken; its meaning shows only on 中文
    bool arrows;         // previous / next word arrows
    bool speechButtons;  // 重读 and 中文
    bool againButton;    // 再来
    bool sectionButtons; // 上节 and 下节
    bool range;          // words drawn from the test range; 课程 chooses the range
    bool asksAtEnd;      // past the last word: ask whether to start another test
    bool shuffled;       // a restart shuffles the section's words again
};
TypeRunTraits traitsOf(TypeRunKind kind);

// The answer expected for an English field: the part before the first two
// consecutive blanks (the whole field when there are none), without leading
// and trailing blanks. Anything stored after a double blank is not asked for.
QString expectedAnswer(const Text20 &english);

// Whether typed answers english. Both sides lose their leading and trailing
// blanks (the typed side also other white space, such as the full-width blank
// of a Chinese input method); the rest must match exactly, letter case included.
bool isRightAnswer(const Text20 &english, const QString &typed);

class TypeRun
{
public:
    // Where a step forward led.
    enum class Step {
        Moved,      // to the next word
        Wrapped,    // past the last word, back to word 1, nothing asked
        AskRestart, // past the last word, back to word 1; ask whether to start another test
    };

    // Starts a run over its own copy of words:
    // word 1, no hint. A run without words holds one empty word, so that
    // there is always a current word.
    void start(TypeRunKind kind, const QVector<WordRecord> &words);

    TypeRunKind kind() const { return m_kind; }
    TypeRunTraits traits() const { return traitsOf(m_kind); }
    bool listening() const { return traits().listening; }

    // The current word, 1 to count().
    int position() const { return m_position; }
    int count() const { return int(m_words.size()); }
    const WordRecord &current() const { return m_words.at(m_position - 1); }
    const QVector<WordRecord> &words() const { return m_words; }

    Step next();
    // Back one word; from word 1 to the last.
    void previous();

    bool answers(const QString &typed) const { return isRightAnswer(current().English, typed); }

    // Hints. Each hint shows one more leading character of the English field
    // as stored (past the word, the blanks that fill it). Once the shown part
    // is the whole answer the next hint starts again with one character; a
    // word without a double blank in its field (19 or 20 letters) never starts
    // again and each hint shows one more character, up to the whole field.
    QString giveHint();
    // A key typed in the answer box, or a new word: the next hint shows one
    // character again.
    void resetHint() { m_hintLength = 0; }
    int hintLength() const { return m_hintLength; }

private:
    TypeRunKind m_kind = TypeRunKind::InitData;
    QVector<WordRecord> m_words{WordRecord()};
    int m_position = 1;
    int m_hintLength = 0;
};
