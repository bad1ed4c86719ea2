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
// file holds. Each change reads the library afresh under its lock
// (FileLock); a lock another program holds too long is WriteFailed with
// Cause::InUse.

// What a change of the library came to. ReadFailed and WriteFailed come with
// the reason in *error; the file is then as it was.
enum class CustomLibraryChange {
    Added,
    Deleted,
    Duplicate, // add: a record with the same English is there already
    NotFound,  // delete: no record has that English
    ReadFailed,
    WriteFailed,
};

// Appends word (plain) to the custom library of folder unless a record with
// the same English (compared exactly) is there.
CustomLibraryChange addToCustomLibraryFile(const QString &folder, const WordRecord &word, qint32 scrambleVariant,
                                           FileError *error = nullptr);

// Removes every record whose English equals that of word (plain); later
// records move up in order.
CustomLibraryChange deleteFromCustomLibraryFile(const QString &folder, const WordRecord &word, qint32 scrambleVariant,
                                                FileError *error = nullptr);

// The same for the session's program folder and scramble variant. They show
// nothing: the window that asked turns the outcome into its message.
CustomLibraryChange AddToCustomLibrary(const WordRecord &word, FileError *error = nullptr);
CustomLibraryChange DeleteFromCustomLibrary(const WordRecord &word, FileError *error = nullptr);
