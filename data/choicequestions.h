#pragma once

#include "fileio.h"
#include "records.h"
#include "session.h"

#include <QVector>

// Multiple-choice questions, prepared for a whole word list at once.

// Which field of a word a question gives: the options are the other field.
enum class PromptField { English, Chinese };

// One question for each word, in the order of words: the word's prompt field,
// the right option (its other field) in a slot drawn at random, and up to three
// distractors: the other field of other words, drawn at random among those
// whose text differs from the right option and from the distractors already
// placed, and whose prompt-side text differs from the prompt (a word with the
// same prompt or the same option text would be a second right answer). A slot
// for which no such word is left (fewer than four words, or repeated texts)
// stays blank.
QVector<ChoiceQuestion> choiceQuestions(const QVector<WordRecord> &words, PromptField prompt);

// True when option slot (0..3) of q offers nothing: a blank slot that is not
// the right one.
bool isEmptyOption(const ChoiceQuestion &q, int slot);

// The session's question set, replacing the previous one: for the N words of
// CurrentWords, questions 1..N give the English word and ask for the meaning,
// questions N+1..2N give the meaning and ask for the word, word by word in
// the same order.
void BuildChoiceQuestions();

// The same for a range test: questions 1..N on the words the caller drew, then
// a new draw (LoadTestWords, ShuffleWords) for the meaning-prompt half, which
// is left in CurrentWords. False when the test library could not be read for
// the new draw; the set is then built all the same, on the words read.
bool BuildTestChoiceQuestions(FileError *error = nullptr);
