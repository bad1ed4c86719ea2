#pragma once

#include "data/records.h"

// The student's own library of difficult words, e99.lib in the program
// folder: a word library like every book, rewritten whole by each operation.
// The new library is written completely before it takes the place of the old
// one, so a failure leaves the old library whole and tells the user so.

// Appends word (plain, as held in CurrentWords or NewWord). A word whose
// English is already in the library (exact, case-sensitive) is refused with
// a warning. Returns true when the library was changed.
bool AddToCustomLibrary(const WordRecord &word);

// Removes every record whose English equals that of word (plain, as read from
// the library); later records move up in order. Returns true when the library
// was changed.
bool DeleteFromCustomLibrary(const WordRecord &word);
