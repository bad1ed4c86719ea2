#pragma once

#include "fileio.h"
#include "folders.h"
#include "records.h"

#include <QString>
#include <QVector>

// File names in the program folder (data/folders.h says which folder).
inline const QString CatalogFileName = QStringLiteral("e00.lib");
inline const QString CustomLibraryFileName = QStringLiteral("e99.lib");

// The most entries Books can hold: the 16-bit count of the catalogue.
constexpr int MaxBooks = 32767;

// True for the plain name of a file in the program folder (no folder part).
bool isPlainFileName(const QString &fileName);

// Makes the user's custom library when there is none: a copy of the shipped
// one (the starting copy) when the user's files are kept apart from the
// shipped ones and a starting copy is shipped, else an empty file. An existing
// library is never touched.
bool startCustomLibrary(const DataFolders &folders, FileError *error = nullptr);

// Reads the shipped catalogue and the user's custom library's header: the
// books the catalogue declares as far as the file holds them, then the custom
// library (started when there is none), with BookCount counting them all.
// Returns false, with the reason in *error, when the catalogue cannot be read
// (books is then empty) or e99.lib cannot be created or read (books then ends
// with an empty custom library entry).
bool readCatalogue(const DataFolders &folders, CatalogHeader *header, QVector<BookEntry> *books,
                   FileError *error = nullptr);
// The same into the session's CatalogInfo and Books; when the catalogue cannot
// be read they stay as they were.
bool LoadCatalog(FileError *error = nullptr);

// The books of the session's Books that the catalogue counts (the custom
// library included), never more than Books holds.
int bookCount();
// 0-based index of the first of those books whose FileName equals fileName
// (whole 20-character fields), or -1.
int findBook(const Text20 &fileName);

// The title and word count the windows show for a book file: its catalogue
// entry; for a file the catalogue does not list, the file's own header (and
// no more words than it holds); for neither, Source::None.
struct BookInfo
{
    enum class Source { None, Catalogue, FileHeader } source = Source::None;
    Text40 Title;
    qint32 WordCount = 0;
};
BookInfo bookInfo(const QString &folder, const QVector<BookEntry> &books, const Text20 &fileName);
// The same for the session's program folder and books.
BookInfo bookInfo(const Text20 &fileName);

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
