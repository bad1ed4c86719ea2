#pragma once

#include "fileio.h"
#include "records.h"

#include <QString>
#include <QVector>

// File names in the program folder.
inline const QString CatalogFileName = QStringLiteral("e00.lib");
inline const QString CustomLibraryFileName = QStringLiteral("e99.lib");

// Reads the catalogue and the custom library's header into the session's
// CatalogInfo and Books (the custom library last). Books lists the books the
// catalogue declares as far as the file holds them. Creates an empty e99.lib
// when there is none. Returns false, with the reason in *error, when the
// catalogue cannot be read (Books then stays as it was) or e99.lib cannot be
// created or read (Books then ends with an empty custom library entry).
bool LoadCatalog(FileError *error = nullptr);

// Exchanges the fixed position pairs of the English and Chinese fields (the
// storage scramble); its own inverse. The pair set follows the parity of the
// session's CatalogInfo.ScrambleVariant.
WordRecord UnscrambleWord(const WordRecord &record);
// The same with an explicit variant, for tools that work without a session.
WordRecord UnscrambleWord(const WordRecord &record, qint32 scrambleVariant);

// A whole word library as it is on disk, records still scrambled.
struct LibraryFile
{
    LibraryHeader header;
    QVector<WordRecord> words; // at most as many as the file holds
};

// Reads a word library. The header's WordCount is kept as read, but only the
// records the file really holds are read (never more than WordCount).
// Returns false when the file cannot be opened or read.
bool readLibraryFile(const QString &path, LibraryFile *library, FileError *error = nullptr);

// Reads only a library's header, and how many whole records the file holds.
bool readLibraryHeader(const QString &path, LibraryHeader *header, qint64 *heldRecords = nullptr,
                       FileError *error = nullptr);

// The exact bytes of a word library: header, then every record.
QByteArray libraryBytes(const LibraryFile &library);

// Reads a catalogue file: header and its BookCount entries, as far as the
// file holds them. Returns false when it cannot be read.
bool readCatalogFile(const QString &path, CatalogHeader *header, QVector<BookEntry> *books, FileError *error = nullptr);
QByteArray catalogBytes(const CatalogHeader &header, const QVector<BookEntry> &books);
