#pragma once

#include "fileio.h"
#include "records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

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

// ---- Making dict.lib from the books of a catalogue, and looking words up in it.

// What generation is doing when it reports.
enum class DictionaryStage {
    Loading,  // about to read the books (percent 0)
    Indexing, // records read and indexed so far, of the catalogue's word total
    Indexed,  // the index is complete; the bar goes back to 0
    Writing,  // entries written so far, of all entries
};

// Called when the stage begins and then each time the whole percentage of
// the stage changes: at most 101 calls a stage.
using DictionaryProgress = std::function<void(DictionaryStage stage, int percent)>;

struct DictionaryBuild
{
    QByteArray bytes;        // the whole of dict.lib: header, then the entries
    qint32 entries = 0;      // number of entries
    qint64 recordsRead = 0;  // records read from the books
    QStringList unreadBooks; // file names of books that could not be read
};

// Builds dict.lib from the catalogue's books (as listed in e00.lib, without
// the custom library). Books named "none" are skipped and do not count in the
// total. Every other book is read from folder; of each distinct English
// field the first occurrence is kept, in catalogue order and then record
// order; records whose English field is blank are not words and are left
// out. The entries are sorted by their whole English fields by character
// code. A book that cannot be read contributes nothing (the percentage then
// stops short of 100) and is listed in unreadBooks.
DictionaryBuild buildDictionary(const QString &folder, float catalogVersion, const QVector<BookEntry> &catalogBooks,
                                qint32 scrambleVariant, const DictionaryProgress &progress = {});

// Stamps a dictionary made without some of the catalogue's books with a
// Version that is not the catalogue's, so that it is made again the next time
// the dictionary is opened.
void markDictionaryIncomplete(DictionaryBuild *built, float catalogVersion);

// Writes dict.lib's bytes to path through the durable writer, reporting the
// Writing stage as the entries go out, under the file's lock (FileLock).
// When the write fails the old file stays as it was and *error says why.
bool writeDictionary(const QString &path, const QByteArray &bytes, const DictionaryProgress &progress = {},
                     FileError *error = nullptr);

// True when the dictionary at path has to be made (again) for a catalogue of
// the given Version: it does not exist, or its header's Version is not the
// catalogue's.
bool dictionaryOutdated(const QString &path, float catalogVersion);

// What a lookup found in the entry's book.
enum class DictionaryWordRead {
    Read,           // the word record, unscrambled
    BookUnreadable, // the book file cannot be opened or read (*error says why)
    NoSuchRecord,   // the book holds no record at the entry's position
    NotABook,       // the entry's file field is no plain file name: nothing is opened
};

// Reads the word record an entry points at from its book in folder (the
// entry's file name without trailing blanks), unscrambled. Only a plain file
// name of the folder is opened; a position whose record would end beyond the
// book (or beyond what 32 bits count) is NoSuchRecord.
DictionaryWordRead readDictionaryWord(const QString &folder, const DictEntry &entry, qint32 scrambleVariant,
                                      WordRecord *word, FileError *error = nullptr);

// The first of books whose FileName is the entry's file name, or nullptr.
const BookEntry *dictionaryBook(const QVector<BookEntry> &books, const DictEntry &entry);

// What a dictionary made from a catalogue's books can hold: the file field
// each of its books gives an entry, and at most as many entries as the books
// hold records.
struct DictionaryBounds
{
    QVector<Text8> files;  // the file fields of the books, plain names only
    qint64 maxEntries = 0; // the records of the books: the catalogue's count or the file's, the larger
};
// The bounds for the catalogue's books (without the custom library) in
// folder: reads only each book's header.
DictionaryBounds dictionaryBounds(const QString &folder, const QVector<BookEntry> &catalogBooks);

// Why a dictionary file cannot be trusted, found cheaply as it is opened.
struct DictionaryDamage
{
    enum class Kind {
        None,
        CountBeyondBooks, // the header counts more entries than the books hold words
        Shorter,          // the file ends before the entries its header counts
        Longer,           // bytes follow the entries its header counts
        OutOfOrder,       // an entry does not sort after the one before it
        NotABook,         // an entry names a file that is not a book of the catalogue
        NotARecord,       // an entry's position is not where a word record begins
    };
    Kind kind = Kind::None;
    qint64 count = 0;    // the header's WordCount
    qint64 limit = 0;    // CountBeyondBooks: the most entries; Shorter/Longer: the entries the file holds
    qint64 entry = 0;    // OutOfOrder, NotABook, NotARecord: the 1-based entry
    QString file;        // NotABook: the entry's file field, without trailing blanks
    qint32 position = 0; // NotARecord: the entry's position

    bool isDamaged() const { return kind != Kind::None; }
};

// The index of dict.lib, held in memory.
class DictionaryIndex
{
public:
    // Reads the header and the entries the file holds, at most the header's
    // WordCount. A missing file is an error (NotFound); a file shorter than
    // its header reads as an empty dictionary.
    bool read(const QString &path, FileError *error = nullptr);
    // Reads the dictionary as the view opens it: only when the header's count
    // is within bounds and the file holds exactly the entries counted are
    // they read, and then they must be in order, each name a book of bounds
    // and point at a record's start. Otherwise *damage says what is wrong and
    // the index is empty (the header as read). True when the file was read,
    // damaged or not; a file shorter than its header reads as an empty
    // dictionary, undamaged.
    bool readChecked(const QString &path, const DictionaryBounds &bounds, DictionaryDamage *damage,
                     FileError *error = nullptr);
    // The same from the bytes of a file.
    void load(const QByteArray &bytes);

    const LibraryHeader &header() const { return m_header; }
    qint32 size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    DictEntry entry(qint32 i) const; // 0-based

    // The entry whose English field is text cut to 20 characters or filled
    // with blanks to 20 (letter case and leading blanks count), or -1. The
    // entries must be in the order generation gives them; a damaged file is
    // searched all the same, and may then miss.
    qint32 find(const QString &text) const;

    // Up to max entries whose English field starts with prefix, letter case
    // ignored: in the order of the fields with case ignored, and of equal
    // ones as in the file (capitals first).
    QVector<qint32> startingWith(const QString &prefix, int max) const;

private:
    void adopt(const LibraryHeader &header, QByteArray entries);
    DictionaryDamage check(const DictionaryBounds &bounds) const;
    const uchar *key(qint32 i) const;
    void buildCaselessOrder() const;

    LibraryHeader m_header;
    QByteArray m_entries; // the entries as in the file, 32 bytes each
    qint32 m_count = 0;
    // The sort keys of the English fields (see dictionary.cpp): the
    // entries' own bytes when every field is ASCII, else UTF-16 code units.
    int m_keyWidth = 20;
    QByteArray m_wideKeys;
    // Built on the first completion: the keys with letter case ignored, and
    // the entries in their order.
    mutable QByteArray m_caselessKeys;
    mutable std::vector<qint32> m_caselessOrder;
};
