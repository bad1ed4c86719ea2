#pragma once

#include "data/customlibraryfile.h"

// The student's own library of difficult words, e99.lib in the program
// folder (see data/customlibraryfile.h), with the messages the user sees.
// A failure leaves the old library whole and tells the user why.

// Appends word (plain, as held in CurrentWords or NewWord). A word whose
// English is already in the library (exact, case-sensitive) is refused with
// a warning.
CustomLibraryChange AddToCustomLibrary(const WordRecord &word);

// Removes every record whose English equals that of word (plain, as read from
// the library); later records move up in order.
CustomLibraryChange DeleteFromCustomLibrary(const WordRecord &word);
