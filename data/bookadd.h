#pragma once

#include "fileio.h"
#include "records.h"

#include <QList>
#include <QString>

// Adding a book to the folder that holds the catalogue: the book is written
// as the next free eNN.lib, then the catalogue is rewritten with it at the
// end and a raised Version (so the dictionary is made again when next
// opened). The catalogue's lock is held from its reading to its writing, so
// two adds at once take two numbers and both books are listed. On any
// failure the folder is left as it was: the catalogue byte for byte, and no
// new book.

// The signature every book file starts with.
inline const QString BookSignature = QStringLiteral("Quillbay Book");

struct AddBookResult
{
    enum class Failure {
        None,
        InUse,        // another program held the catalogue's lock
        NoCatalogue,  // the catalogue is missing or cannot be read
        TooManyBooks, // the catalogue's 16-bit count cannot grow
        NoFileName,   // e98.lib exists: no number is left below e99.lib
        BookWrite,    // the book could not be written
        CatalogueWrite,
    };
    Failure failure = Failure::None;
    FileError error;           // why a file could not be read or written
    bool bookLeftOver = false; // the catalogue failed and the new book could not be removed
    QString folder;
    QString fileName; // the new book's, eNN.lib
    QString catalogPath;
    QString bookPath;
    int lastNumber = 0; // for NoFileName: the highest eNN there is
    qint16 bookCount = 0;
    float oldVersion = 0;
    float newVersion = 0;
    qint32 wordCount = 0;
    bool ok() const { return failure == Failure::None; }
};

// Adds a book of plain (unscrambled) words titled title to the catalogue in
// folder; the words are stored scrambled as the catalogue says. The title is
// at most 40 GBK bytes, words has at least one word (callers check both).
AddBookResult addBookToCatalogue(const QString &folder, const QString &title, const QList<WordRecord> &words);

// The Version a catalogue takes when a book is added: raised by 0.1,
// rounded to hundredths (2 → 2.1).
float raisedCatalogueVersion(float version);

// NN of a book file named eNN.lib (letter case ignored), or -1.
int bookFileNumber(const QString &fileName);
