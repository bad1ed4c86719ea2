#include "library.h"

#include "fileio.h"
#include "session.h"

#include <QFile>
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

bool readCatalogFile(const QString &path, CatalogHeader *header, QVector<BookEntry> *books)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = true;
    *header = fromBytes<CatalogHeader>(readAt(f, 1, CatalogHeader::Size, &ok));
    books->clear();
    if (!ok)
        return false;
    const int count = qMax<int>(header->BookCount, 0);
    books->reserve(count);
    for (int i = 1; i <= count; ++i) {
        books->append(fromBytes<BookEntry>(readAt(f, 51 + qint64(BookEntry::Size) * (i - 1), BookEntry::Size, &ok)));
        if (!ok)
            return false;
    }
    return true;
}

QByteArray catalogBytes(const CatalogHeader &header, const QVector<BookEntry> &books)
{
    QByteArray out = toBytes(header);
    for (const BookEntry &b : books)
        out += toBytes(b);
    return out;
}

bool LoadCatalog()
{
    SessionState &s = session();
    QFile f(s.path(CatalogFileName));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = true;
    s.CatalogInfo = fromBytes<CatalogHeader>(readAt(f, 1, CatalogHeader::Size, &ok));
    if (!ok)
        return false;
    // A negative count reads as no books; entries the file does not hold read
    // empty. One place is kept for the custom library within the 16-bit count.
    const int count = qBound<int>(0, s.CatalogInfo.BookCount, 32766);
    s.Books = QVector<BookEntry>(count + 1);
    for (int i = 1; i <= count; ++i) {
        s.Books[i - 1] = fromBytes<BookEntry>(readAt(f, 51 + qint64(BookEntry::Size) * (i - 1), BookEntry::Size, &ok));
        if (!ok)
            return false;
    }
    f.close();
    s.CatalogInfo.BookCount = qint16(count + 1);

    const QString custom = s.path(CustomLibraryFileName);
    ensureFileExists(custom);
    LibraryHeader header;
    QFile lib(custom);
    if (lib.open(QIODevice::ReadOnly))
        header = fromBytes<LibraryHeader>(readAt(lib, 1, LibraryHeader::Size));
    BookEntry &entry = s.Books[count];
    entry.FileName = CustomLibraryFileName;
    entry.Title = header.Title;
    entry.WordCount = header.WordCount;
    return true;
}

bool readLibraryFile(const QString &path, LibraryFile *library)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = true;
    library->header = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    library->words.clear();
    if (!ok)
        return false;
    const qint64 held = qMax<qint64>(f.size() - LibraryHeader::Size, 0) / WordRecord::Size;
    const qint64 count = qBound(qint64(0), qint64(library->header.WordCount), held);
    library->words.reserve(count);
    const QByteArray body = readAt(f, LibraryHeader::Size + 1, count * WordRecord::Size, &ok);
    if (!ok)
        return false;
    for (qint64 k = 0; k < count; ++k)
        library->words.append(fromBytes<WordRecord>(body.mid(k * WordRecord::Size, WordRecord::Size)));
    return true;
}

QByteArray libraryBytes(const LibraryFile &library)
{
    QByteArray out = toBytes(library.header);
    for (const WordRecord &w : library.words)
        out += toBytes(w);
    return out;
}
