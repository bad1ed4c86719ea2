#pragma once

#include "fileio.h"
#include "records.h"
#include "session.h"

#include <QVector>

// Word loading: a section of a book, or a random draw from a range of
// sections, read from a word library of the program folder (unscrambled). A
// missing library is created empty and reads as an empty library. When the
// library cannot be created or read they return false with the reason in
// *error; the words are then as many as the load would have given, empty ones
// where nothing could be read.

// What a load gives.
struct LoadedWords
{
    LibraryHeader library;     // the header of the library read
    QVector<WordRecord> words; // plain, the words of the section or the draw
    QVector<qint32> picked;    // a draw: the record number (1-based, within the range) of each word
};

// Section `section` of the library bookFile in folder: 25 words, fewer for a
// short last section, one empty word for an empty library.
bool readSectionWords(const QString &folder, const QString &bookFile, qint32 section, qint32 scrambleVariant,
                      LoadedWords *loaded, FileError *error = nullptr);

// 25 distinct words drawn at random from range, or all words of the range in
// random order when it is only the book's short last section. A range that
// arrives out of shape (reversed, before section 1, or wider than a draw can
// number) is first brought into shape in *range.
bool drawTestWords(const QString &folder, TestRange *range, qint32 scrambleVariant, LoadedWords *loaded,
                   FileError *error = nullptr);

// The same for the session: the current student's current section, or a draw
// from CurrentTestRange, into CurrentLibrary, CurrentWords, CurrentWordCount
// (and PickedIndexes for a draw).
bool LoadSectionWords(FileError *error = nullptr);
bool LoadTestWords(FileError *error = nullptr);

// Exchanges every position of CurrentWords, in increasing order, with another
// one drawn at random.
void ShuffleWords();

// The largest span of sections a range test may cover (32,750 records).
constexpr int MaxTestSections = 1310;
