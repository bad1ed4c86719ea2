#include "library.h"

#include "fileio.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool isPlainFileName(const QString &fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           fileName != QLatin1String("..") && fileName != QLatin1String(".");
}

bool readCatalogFile(const QString &path, CatalogHeader *header, QVector<BookEntry> *books, FileError *error)
{
    books->clear();
    QFile f;
    if (!openForReading(f, path, error))
        return false;
    // Only the entries the file holds are listed (a last entry cut short by
    // the end of the file reads what it holds): a count the file does not
    // back up never costs memory or time. A negative count reads as none.
    bool ok = true;
    *header = fromBytes<CatalogHeader>(readAt(f, 1, CatalogHeader::Size, &ok));
    const qint64 declared = qMax<qint16>(0, header->BookCount);
    const qint64 room = qMax<qint64>(0, f.size() - CatalogHeader::Size);
    const qint64 count = qMin(declared, (room + BookEntry::Size - 1) / BookEntry::Size);
    const QByteArray body = ok ? readAt(f, CatalogHeader::Size + 1, count * BookEntry::Size, &ok) : QByteArray();
    if (!ok) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        return false;
    }
    books->reserve(count + 1);
    for (qint64 i = 0; i < count; ++i)
        books->append(
            fromBytes<BookEntry>(QByteArrayView(body)
                                     .sliced(i * BookEntry::Size)
                                     .first(qMin<qsizetype>(BookEntry::Size, body.size() - i * BookEntry::Size))));
    return true;
}

QByteArray catalogBytes(const CatalogHeader &header, const QVector<BookEntry> &books)
{
    QByteArray out = toBytes(header);
    for (const BookEntry &b : books)
        out += toBytes(b);
    return out;
}

bool startCustomLibrary(const DataFolders &folders, FileError *error)
{
    const QString custom = folders.userFile(CustomLibraryFileName);
    const QString starting = folders.shippedFile(CustomLibraryFileName);
    if (!folders.separate() || QFileInfo::exists(custom) || !QFileInfo(starting).isFile())
        return createEmptyFile(custom, error);
    QByteArray bytes;
    if (!readWholeFile(starting, &bytes, error))
        return false;
    DurableFile out(custom);
    if (!out.open() || !out.write(bytes) || !out.commit()) {
        if (error)
            *error = out.error();
        return false;
    }
    return true;
}

bool readCatalogue(const DataFolders &folders, CatalogHeader *header, QVector<BookEntry> *books, FileError *error)
{
    CatalogHeader read;
    QVector<BookEntry> listed;
    if (!readCatalogFile(folders.shippedFile(CatalogFileName), &read, &listed, error))
        return false;
    // One place is kept for the custom library within the 16-bit count;
    // BookCount counts the books listed.
    if (listed.size() > MaxBooks - 1)
        listed.resize(MaxBooks - 1);
    *header = read;
    *books = std::move(listed);
    books->append(BookEntry());
    header->BookCount = qint16(books->size());

    // A missing custom library is created (empty, or as the starting copy);
    // one that cannot be created or read is an empty library for now, and the
    // reason is passed on.
    const QString custom = folders.userFile(CustomLibraryFileName);
    LibraryHeader library;
    bool customOk = startCustomLibrary(folders, error);
    if (customOk) {
        QFile lib;
        customOk = openForReading(lib, custom, error);
        if (customOk)
            library = fromBytes<LibraryHeader>(readAt(lib, 1, LibraryHeader::Size));
    }
    BookEntry &entry = books->last();
    entry.FileName = CustomLibraryFileName;
    entry.Title = library.Title;
    entry.WordCount = library.WordCount;
    return customOk;
}

BookInfo bookInfo(const QString &folder, const QVector<BookEntry> &books, const Text20 &fileName)
{
    for (const BookEntry &b : books)
        if (b.FileName == fileName)
            return {BookInfo::Source::Catalogue, b.Title, b.WordCount};
    BookInfo info;
    const QString name = fileName.rtrimmed();
    // Only the header: the file may be of any size.
    LibraryHeader header;
    qint64 held = 0;
    if (isPlainFileName(name) && readLibraryHeader(QDir(folder).filePath(name), &header, &held) &&
        !header.Title.isBlank()) {
        info.source = BookInfo::Source::FileHeader;
        info.Title = header.Title;
        info.WordCount = qint32(qBound(qint64(0), qint64(header.WordCount), held));
    }
    return info;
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
