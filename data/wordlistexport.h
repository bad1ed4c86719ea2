#pragma once

#include "records.h"

#include <QByteArray>
#include <QList>

// Word lists out of the program: for a spreadsheet, or for the common
// flash-card programs. Both read back in through the import as the same words.
namespace wordlistexport {

enum class Format {
    Csv,       // UTF-8 with a byte order mark (spreadsheets read it as such): english,phonetic,chinese
    Flashcards // UTF-8 text, one card a line: the English, a tab, the Chinese
};

// The file of the given plain (unscrambled) words. The phonetic column holds
// the program's phonetic code, which the import takes back as it is.
QByteArray exportWords(const QList<WordRecord> &words, Format format);

} // namespace wordlistexport
