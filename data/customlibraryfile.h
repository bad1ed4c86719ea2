#pragma once

#include "fileio.h"
#include "records.h"

// The custom library e99.lib in the program folder: a word library like
// every book, rewritten whole by each change. The old library is read and
// copied a slice at a time, so a library of any size takes little memory;
// the new one replaces it only once complete (see DurableFile). A missing
// e99.lib is an empty library with empty header texts. Only the header's
// WordCount is ever changed; the other header bytes and the records kept are
// copied as they are. WordCount is trusted no further than the records the
// file holds.

enum class CustomLibraryChange {
    Changed,
    Duplicate, // add: a record with the same English is there already
    NotFound,  // delete: no record has that English
    Failed,    // the file could not be read or written; it is as it was
};

// Appends word (plain) unless a record with the same English (compared
// exactly) is there.
CustomLibraryChange addToCustomLibraryFile(const WordRecord &word, FileError *error = nullptr);

// Removes every record whose English equals that of word (plain); later
// records move up in order.
CustomLibraryChange deleteFromCustomLibraryFile(const WordRecord &word, FileError *error = nullptr);
