#pragma once

#include "records.h"

#include <QString>

// The dictionary file dict.lib in the program folder: a header with the
// layout of a word library's (signature "Quillbay Dict.", the catalogue's
// Version when it was made, the title 晓英堂词汇字典 and the number of
// entries), then one DictEntry for each distinct English field of the
// catalogue's books, sorted by the whole 20-character field, character by
// character code. The program and the word-library tool both make it, so its
// layout and rules live here.

inline const QString DictionaryFileName = QStringLiteral("dict.lib");
inline const QString DictionarySignature = QStringLiteral("Quillbay Dict.");
inline const QString DictionaryTitle = QStringLiteral("晓英堂词汇字典");

// An entry keeps this many characters of its book's file name.
constexpr int DictionaryFileNameChars = Text8::Width;

// True when an entry keeps the book's file name whole: at most 8 characters
// of one byte each. A book named otherwise could not be found again from the
// dictionary.
bool dictionaryKeepsFileName(const QString &fileName);

// The file field of an entry: the book's file name without blanks at either
// end, cut to 8 characters.
Text8 dictionaryFileField(const QString &fileName);

// The header of a dictionary of entries words made for a catalogue of the
// given Version.
LibraryHeader dictionaryHeader(float catalogVersion, qint32 entries);
