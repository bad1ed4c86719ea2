#pragma once

// Fill the session's CurrentWords from a word library (unscrambled).

// The current student's current section (25 words, fewer for a short last
// section, one empty word for an empty library).
void LoadSectionWords();

// 25 distinct words drawn at random from the session's CurrentTestRange, or
// all words of the range in random order when it is only the book's short
// last section. PickedIndexes records the record number of each draw.
void LoadTestWords();

// Exchanges every position, in increasing order, with another one drawn at
// random.
void ShuffleWords();

// The largest span of sections a range test may cover (32,750 records).
constexpr int MaxTestSections = 1310;
