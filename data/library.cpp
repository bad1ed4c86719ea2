#include "library.h"

#include "fileio.h"
#include "session.h"

#include <QFile>

#include <cerrno>
#include <utility>

namespace {

// Pairs of character positions exchanged by the scramble. Every pair lies in
// the first ten positions: a Chinese meaning that fits its 20 bytes still
// fits after the exchange, since no double-byte character is moved behind
// more than ten leading characters.
constexpr std::pair<int, int> OddPairs[] = {{0, 7}, {1, 4}, {2, 9}, {3, 5}, {6, 8}};
constexpr std::pair<int, int> EvenPairs[] = {{0, 5}, {1, 8}, {2, 6}, {3, 9}, {4, 7}};

Text20 exchange(const Text20 &field, bool odd)
{
    QString t = field.text();
    for (const auto &[a, b] : odd ? OddPairs : EvenPairs)
        std::swap(t[a], t[b]);
    return Text20(t);
}

} // namespace

WordRecord UnscrambleWord(const WordRecord &record, qint32 scrambleVariant)
{
    const bool odd = scrambleVariant % 2 != 0;
    WordRecord out = record;
    out.English = exchange(record.English, odd);
    out.Chinese = exchange(record.Chinese, odd);
    return out;
}

WordRecord UnscrambleWord(const WordRecord &record)
{
    return UnscrambleWord(record, session().CatalogInfo.ScrambleVariant);
}

namespace {

// Reads the header and the entries the header declares, up to maxCount.
// Only the entries the file holds are listed (a last entry cut short by the
// end of the file reads what it holds): a count the file does not back up
// never costs memory or time.
bool readCatalog(QFile &f, int maxCount, CatalogHeader *header, QVector<BookEntry> *books, int spare = 0)
{
    bool ok = true;
    *header = fromBytes<CatalogHeader>(readAt(f, 1, CatalogHeader::Size, &ok));
    books->clear();
    if (!ok)
        return false;
    const qint64 declared = qBound<int>(0, header->BookCount, maxCount);
    const qint64 room = qMax<qint64>(0, f.size() - CatalogHeader::Size);
    const qint64 count = qMin(declared, (room + BookEntry::Size - 1) / BookEntry::Size);
    const QByteArray body = readAt(f, CatalogHeader::Size + 1, count * BookEntry::Size, &ok);
    if (!ok)
        return false;
    books->reserve(count + spare);
    for (qint64 i = 0; i < count; ++i)
        books->append(
            fromBytes<BookEntry>(QByteArrayView(body)
                                     .sliced(i * BookEntry::Size)
                                     .first(qMin<qsizetype>(BookEntry::Size, body.size() - i * BookEntry::Size))));
    return true;
}

} // namespace

bool readCatalogFile(const QString &path, CatalogHeader *header, QVector<BookEntry> *books, FileError *error)
{
    QFile f;
    if (!openForReading(f, path, error))
        return false;
    if (readCatalog(f, 32767, header, books))
        return true;
    if (error)
        *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
    return false;
}

QByteArray catalogBytes(const CatalogHeader &header, const QVector<BookEntry> &books)
{
    QByteArray out = toBytes(header);
    for (const BookEntry &b : books)
        out += toBytes(b);
    return out;
}

bool LoadCatalog(FileError *error)
{
    SessionState &s = session();
    const QString path = s.path(CatalogFileName);
    QFile f;
    if (!openForReading(f, path, error))
        return false;
    // A negative count reads as no books. One place is kept for the custom
    // library within the 16-bit count; BookCount counts the books listed.
    QVector<BookEntry> books;
    const bool ok = readCatalog(f, 32766, &s.CatalogInfo, &books, 1);
    f.close();
    if (!ok) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        return false;
    }
    const int count = int(books.size());
    s.Books = std::move(books);
    s.Books.append(BookEntry());
    s.CatalogInfo.BookCount = qint16(count + 1);

    // A missing custom library is created empty; one that cannot be created
    // or read is an empty library for now, and the reason is passed on.
    const QString custom = s.path(CustomLibraryFileName);
    LibraryHeader header;
    bool customOk = createEmptyFile(custom, error);
    if (customOk) {
        QFile lib;
        customOk = openForReading(lib, custom, error);
        if (customOk)
            header = fromBytes<LibraryHeader>(readAt(lib, 1, LibraryHeader::Size));
    }
    BookEntry &entry = s.Books[count];
    entry.FileName = CustomLibraryFileName;
    entry.Title = header.Title;
    entry.WordCount = header.WordCount;
    return customOk;
}

bool readLibraryHeader(const QString &path, LibraryHeader *header, qint64 *heldRecords, FileError *error)
{
    QFile f;
    if (!openForReading(f, path, error))
        return false;
    bool ok = true;
    *header = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    if (heldRecords)
        *heldRecords = qMax<qint64>(f.size() - LibraryHeader::Size, 0) / WordRecord::Size;
    if (!ok && error)
        *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
    return ok;
}

bool readLibraryFile(const QString &path, LibraryFile *library, FileError *error)
{
    QFile f;
    library->words.clear();
    if (!openForReading(f, path, error))
        return false;
    bool ok = true;
    library->header = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    if (!ok) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        return false;
    }
    const qint64 held = qMax<qint64>(f.size() - LibraryHeader::Size, 0) / WordRecord::Size;
    const qint64 count = qBound(qint64(0), qint64(library->header.WordCount), held);
    library->words.reserve(count);
    const QByteArray body = readAt(f, LibraryHeader::Size + 1, count * WordRecord::Size, &ok);
    if (!ok) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        return false;
    }
    for (qint64 k = 0; k < count; ++k)
        library->words.append(
            fromBytes<WordRecord>(QByteArrayView(body).sliced(k * WordRecord::Size, WordRecord::Size)));
    return true;
}

QByteArray libraryBytes(const LibraryFile &library)
{
    QByteArray out = toBytes(library.header);
    for (const WordRecord &w : library.words)
        out += toBytes(w);
    return out;
}
