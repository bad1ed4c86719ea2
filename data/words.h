#pragma once

#include "fileio.h"

// Fill the session's CurrentWords from a word library (unscrambled). A
// missing library is created empty and reads as an empty library. When the
// library cannot be created or read they return false with the reason in
// *error; CurrentWords then holds CurrentWordCount words all the same (empty
// ones where nothing could be read).

// The current student's current section (25 words, fewer for a short last
// section, one empty word for an empty library).
bool LoadSectionWords(FileError *error = nullptr);

// 25 distinct words drawn at random from the session's CurrentTestRange, or
// all words of the range in random order when it is only the book's short
// last section. PickedIndexes records the record number of each draw.
bool LoadTestWords(FileError *error = nullptr);

// Exchanges every position, in increasing order, with another one drawn at
// random.
void ShuffleWords();

// The largest span of sections a range test may cover (32,750 records).
constexpr int MaxTestSections = 1310;
