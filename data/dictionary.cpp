#include "dictionary.h"

#include "filelock.h"
#include "library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>

bool dictionaryKeepsFileName(const QString &fileName)
{
    // Every character one byte in the file, so that 8 characters are 8 bytes.
    return fileName.size() <= DictionaryFileNameChars && gbk::fits(fileName, fileName.size());
}

Text8 dictionaryFileField(const QString &fileName)
{
    return Text8(fileName.trimmed());
}

LibraryHeader dictionaryHeader(float catalogVersion, qint32 entries)
{
    LibraryHeader h;
    h.Signature = DictionarySignature;
    h.Version = catalogVersion;
    h.Title = DictionaryTitle;
    h.WordCount = entries;
    return h;
}

// Entries are ordered by their English fields as 20 characters, compared by
// character code. Two forms of key give that order to a plain byte compare:
// - when every field is ASCII, the field's own 20 bytes;
// - otherwise each character as its UTF-16 code unit, high byte first
//   (40 bytes), from the field as it is stored in dict.lib.
// Keys are made from the stored bytes, so that a field read back from the
// file sorts exactly as it was sorted when the file was made.

namespace {

constexpr int Chars = Text20::Width;
constexpr int WideWidth = 2 * Chars;

bool isAscii(const char *p, int n)
{
    uchar any = 0;
    for (int i = 0; i < n; ++i)
        any |= uchar(p[i]);
    return (any & 0x80) == 0;
}

bool isBlank(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ')
            return false;
    return true;
}

void wideKey(const QString &field, uchar *out)
{
    for (int i = 0; i < Chars; ++i) {
        const char16_t c = field.at(i).unicode();
        out[2 * i] = uchar(c >> 8);
        out[2 * i + 1] = uchar(c & 0xff);
    }
}

// The wide key of a field stored as 20 bytes.
void wideKeyOfStored(const char *stored, uchar *out)
{
    if (isAscii(stored, Chars)) {
        for (int i = 0; i < Chars; ++i) {
            out[2 * i] = 0;
            out[2 * i + 1] = uchar(stored[i]);
        }
        return;
    }
    wideKey(Text20::fromBytes(QByteArrayView(stored, Chars)).text(), out);
}

// Where each character of a plain English field comes from in the stored
// field: plain[i] = stored[from[i]]. Taken from UnscrambleWord itself, so
// that the byte-wise fast path cannot disagree with it.
std::array<int, Chars> unscrambleSources(qint32 scrambleVariant)
{
    QString probe;
    for (int i = 0; i < Chars; ++i)
        probe += QChar(u'A' + i);
    WordRecord stored;
    stored.English = probe;
    const QString plain = UnscrambleWord(stored, scrambleVariant).English.text();
    std::array<int, Chars> from{};
    for (int i = 0; i < Chars; ++i)
        from[i] = plain.at(i).unicode() - u'A';
    return from;
}

// The plain English field of a stored record whose field goes beyond ASCII,
// as dict.lib stores it.
void plainEnglish(const char *record, qint32 scrambleVariant, char *out)
{
    WordRecord stored;
    stored.English = Text20::fromBytes(QByteArrayView(record, Chars));
    const QByteArray bytes = UnscrambleWord(stored, scrambleVariant).English.toBytes();
    std::memcpy(out, bytes.constData(), Chars);
}

// Reports the percentage of done out of total whenever its whole number
// changes, from a first value of 0; never more than 100.
class Percentage
{
public:
    Percentage(DictionaryStage stage, qint64 total, const DictionaryProgress &progress)
        : m_stage(stage), m_total(total), m_progress(progress)
    {
        m_next = total > 0 && progress ? threshold(1) : std::numeric_limits<qint64>::max();
    }
    void advance(qint64 done)
    {
        if (done < m_next)
            return;
        const int percent = int(qMin<qint64>(100, done * 100 / m_total));
        if (percent != m_drawn) {
            m_drawn = percent;
            m_progress(m_stage, percent);
        }
        m_next = percent >= 100 ? std::numeric_limits<qint64>::max() : threshold(percent + 1);
    }

private:
    // The least count that gives percent.
    qint64 threshold(int percent) const { return (qint64(percent) * m_total + 99) / 100; }

    DictionaryStage m_stage;
    qint64 m_total;
    const DictionaryProgress &m_progress;
    qint64 m_next;
    int m_drawn = 0;
};

// The book and 1-based byte position each collected record came from.
struct Origin
{
    quint32 book;
    qint32 position;
};

// A key of W bytes as big-endian 64-bit words (the last one filled with
// zeros), so that comparing the words compares the bytes; and the number of
// the record it belongs to, in the order the records were read.
template <int W> struct Item
{
    static constexpr int Words = (W + 7) / 8;
    quint64 word[Words];
    quint32 seq;

    Item(const uchar *key, quint32 n) : seq(n)
    {
        uchar bytes[Words * 8] = {};
        if (key)
            std::memcpy(bytes, key, W);
        for (int i = 0; i < Words; ++i)
            word[i] = qFromBigEndian<quint64>(bytes + 8 * i);
    }
    friend bool sameKey(const Item &a, const Item &b)
    {
        for (int i = 0; i < Words; ++i)
            if (a.word[i] != b.word[i])
                return false;
        return true;
    }
    friend bool keyBefore(const Item &a, const Item &b)
    {
        for (int i = 0; i < Words; ++i)
            if (a.word[i] != b.word[i])
                return a.word[i] < b.word[i];
        return false;
    }
};

template <int W> bool keyThenSeq(const Item<W> &a, const Item<W> &b)
{
    return keyBefore(a, b) || (sameKey(a, b) && a.seq < b.seq);
}

// Byte d of an item's key.
template <int W> int keyByte(const Item<W> &item, int d)
{
    return int((item.word[d >> 3] >> (56 - 8 * (d & 7))) & 0xff);
}

// Sorts items by key from byte depth on (the bytes before it are equal), of
// equal keys in the order of seq: a stable radix sort by one byte at a time,
// which leaves items of equal keys in the order they came in; small groups
// are sorted by comparison. tmp has room for n items.
template <int W> void radixSort(Item<W> *items, Item<W> *tmp, size_t n, int depth)
{
    if (n < 48) {
        std::sort(items, items + n, keyThenSeq<W>);
        return;
    }
    size_t count[256] = {};
    for (; depth < W; ++depth) {
        std::fill(std::begin(count), std::end(count), size_t(0));
        for (size_t i = 0; i < n; ++i)
            ++count[keyByte(items[i], depth)];
        if (count[keyByte(items[0], depth)] != n)
            break; // else every key has this byte: on to the next
    }
    if (depth == W)
        return; // all keys equal, and still in the order they came in
    size_t start[256];
    size_t at = 0;
    for (int b = 0; b < 256; ++b) {
        start[b] = at;
        at += count[b];
    }
    size_t next[256];
    std::copy(std::begin(start), std::end(start), std::begin(next));
    for (size_t i = 0; i < n; ++i)
        tmp[next[keyByte(items[i], depth)]++] = items[i];
    std::copy(tmp, tmp + n, items);
    for (int b = 0; b < 256; ++b)
        if (count[b] > 1)
            radixSort(items + start[b], tmp + start[b], count[b], depth + 1);
}

// Sorts items by key, and of equal keys keeps only the first read. The items
// come in the order they were read.
template <int W> void sortFirsts(std::vector<Item<W>> &items)
{
    std::vector<Item<W>> tmp(items.size(), Item<W>(nullptr, 0));
    radixSort(items.data(), tmp.data(), items.size(), 0);
    items.erase(
        std::unique(items.begin(), items.end(), [](const Item<W> &a, const Item<W> &b) { return sameKey(a, b); }),
        items.end());
}

// The wide key of an ASCII field.
Item<WideWidth> widened(const char *ascii, quint32 seq)
{
    uchar key[WideWidth];
    wideKeyOfStored(ascii, key);
    return Item<WideWidth>(key, seq);
}

// Records are read this many at a time.
constexpr qint64 SliceRecords = 16384;
// The last record whose byte position a 32-bit entry can hold.
constexpr qint64 MaxRecord = (std::numeric_limits<qint32>::max() - LibraryHeader::Size - 1) / WordRecord::Size + 1;

} // namespace

DictionaryBuild buildDictionary(const QString &folder, float catalogVersion, const QVector<BookEntry> &catalogBooks,
                                qint32 scrambleVariant, const DictionaryProgress &progress)
{
    DictionaryBuild out;
    if (progress)
        progress(DictionaryStage::Loading, 0);

    const Text20 none(QStringLiteral("none"));
    QVector<const BookEntry *> books;
    qint64 total = 0;
    for (const BookEntry &b : catalogBooks) {
        if (b.FileName == none)
            continue;
        books.append(&b);
        total += qMax(0, b.WordCount);
    }

    const std::array<int, Chars> from = unscrambleSources(scrambleVariant);
    // The plain English field of every record kept, 20 bytes each, as
    // dict.lib stores it; where it came from; which fields go beyond ASCII.
    QByteArray english;
    qint64 kept = 0;
    std::vector<Origin> origins;
    std::vector<quint32> wide;
    Percentage indexing(DictionaryStage::Indexing, total, progress);
    qint64 processed = 0;
    const QDir dir(folder);

    for (int b = 0; b < books.size(); ++b) {
        const QString name = books[b]->FileName.rtrimmed();
        QFile f;
        if (!isPlainFileName(name) || !openForReading(f, dir.filePath(name))) {
            out.unreadBooks.append(name);
            continue;
        }
        bool ok = true;
        const LibraryHeader header = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
        const qint64 held = qMax<qint64>(0, f.size() - LibraryHeader::Size) / WordRecord::Size;
        const qint64 count = std::min({qMax<qint64>(0, header.WordCount), held, MaxRecord});
        const qint64 keptBefore = kept;
        const size_t wideBefore = wide.size();
        english.resize((kept + count) * Chars);
        origins.reserve(size_t(kept + count));
        for (qint64 k0 = 0; ok && k0 < count; k0 += SliceRecords) {
            const qint64 n = qMin(SliceRecords, count - k0);
            const QByteArray slice =
                readAt(f, LibraryHeader::Size + 1 + k0 * WordRecord::Size, n * WordRecord::Size, &ok);
            if (!ok || slice.size() != n * WordRecord::Size) {
                ok = false;
                break;
            }
            for (qint64 j = 0; j < n; ++j) {
                const char *record = slice.constData() + j * WordRecord::Size;
                char *plain = english.data() + kept * Chars;
                if (isAscii(record, Chars)) {
                    for (int i = 0; i < Chars; ++i)
                        plain[i] = record[from[i]];
                } else {
                    plainEnglish(record, scrambleVariant, plain);
                    if (!isAscii(plain, Chars))
                        wide.push_back(quint32(kept));
                }
                if (!isBlank(plain, Chars)) {
                    const qint64 k = k0 + j + 1;
                    origins.push_back({quint32(b), qint32(LibraryHeader::Size + 1 + WordRecord::Size * (k - 1))});
                    ++kept;
                } else if (!wide.empty() && wide.back() == quint32(kept)) {
                    wide.pop_back();
                }
                indexing.advance(++processed);
            }
        }
        if (!ok) {
            // A book that cannot be read whole contributes nothing.
            kept = keptBefore;
            origins.resize(size_t(kept));
            wide.resize(wideBefore);
            out.unreadBooks.append(name);
        }
        english.resize(kept * Chars);
    }
    out.recordsRead = processed;

    // The ASCII fields sort by their bytes, the few others by their wide
    // keys; the two lists then merge. No field of one equals a field of the
    // other.
    const uchar *fields = reinterpret_cast<const uchar *>(english.constData());
    std::vector<Item<Chars>> ascii;
    ascii.reserve(size_t(kept) - wide.size());
    std::vector<Item<WideWidth>> others;
    others.reserve(wide.size());
    for (qint64 seq = 0, w = 0; seq < kept; ++seq) {
        if (w < qint64(wide.size()) && wide[size_t(w)] == quint32(seq)) {
            uchar key[WideWidth];
            wideKeyOfStored(english.constData() + seq * Chars, key);
            others.emplace_back(key, quint32(seq));
            ++w;
        } else {
            ascii.emplace_back(fields + seq * Chars, quint32(seq));
        }
    }
    sortFirsts(ascii);
    sortFirsts(others);

    std::vector<std::array<char, 8>> fileFields(size_t(books.size()));
    for (int b = 0; b < books.size(); ++b)
        std::memcpy(fileFields[size_t(b)].data(), dictionaryFileField(books[b]->FileName.text()).toBytes().constData(),
                    8);

    out.entries = qint32(ascii.size() + others.size());
    out.bytes = toBytes(dictionaryHeader(catalogVersion, out.entries));
    out.bytes.resize(LibraryHeader::Size + qint64(out.entries) * DictEntry::Size);
    char *at = out.bytes.data() + LibraryHeader::Size;
    auto put = [&](quint32 seq) {
        const Origin &o = origins[seq];
        std::memcpy(at, english.constData() + qint64(seq) * Chars, Chars);
        std::memcpy(at + Chars, fileFields[o.book].data(), 8);
        qToLittleEndian(o.position, at + Chars + 8);
        at += DictEntry::Size;
    };
    size_t a = 0, w = 0;
    while (a < ascii.size() || w < others.size()) {
        if (w == others.size() ||
            (a < ascii.size() && keyBefore(widened(english.constData() + qint64(ascii[a].seq) * Chars, 0), others[w])))
            put(ascii[a++].seq);
        else
            put(others[w++].seq);
    }
    if (progress)
        progress(DictionaryStage::Indexed, 0);
    return out;
}

void markDictionaryIncomplete(DictionaryBuild *built, float catalogVersion)
{
    // 0 is no catalogue's Version; -1 where it is.
    const float version = catalogVersion == 0.0f ? -1.0f : 0.0f;
    if (built->bytes.size() >= LibraryHeader::Size)
        built->bytes.replace(0, LibraryHeader::Size, toBytes(dictionaryHeader(version, built->entries)));
}

bool writeDictionary(const QString &path, const QByteArray &bytes, const DictionaryProgress &progress, FileError *error)
{
    // Two programs that make the dictionary at once each write a whole one in
    // turn; a reader always finds one complete file, the old or a new one.
    FileLock lock(path);
    if (!lock.lock(error))
        return false;
    DurableFile file(path);
    const qint64 head = qMin<qint64>(bytes.size(), LibraryHeader::Size);
    const qint64 entries = (bytes.size() - head) / DictEntry::Size;
    bool ok = file.open() && file.write(bytes.constData(), head);
    Percentage writing(DictionaryStage::Writing, entries, progress);
    qint64 written = 0;
    for (int p = 1; ok && p <= 100 && written < entries; ++p) {
        const qint64 end = (p * entries + 99) / 100;
        if (end <= written)
            continue;
        ok = file.write(bytes.constData() + head + written * DictEntry::Size, (end - written) * DictEntry::Size);
        written = end;
        writing.advance(written);
    }
    // Whatever follows the last whole entry is not the dictionary's.
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.error();
    return ok;
}

bool dictionaryOutdated(const QString &path, float catalogVersion)
{
    if (!QFileInfo::exists(path))
        return true;
    LibraryHeader header;
    if (!readLibraryHeader(path, &header))
        return true;
    // Exact: the same number, or the same bits (a Version that is not a
    // number still matches itself).
    quint32 a, b;
    std::memcpy(&a, &header.Version, 4);
    std::memcpy(&b, &catalogVersion, 4);
    return !(header.Version == catalogVersion || a == b);
}

DictionaryWordRead readDictionaryWord(const QString &folder, const DictEntry &entry, qint32 scrambleVariant,
                                      WordRecord *word, FileError *error)
{
    const QString name = entry.File.rtrimmed();
    // An entry may name only a file of the program folder, never a path.
    if (!isPlainFileName(name)) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, name, ENOENT);
        return DictionaryWordRead::NotABook;
    }
    const QString path = QDir(folder).filePath(name);
    QFile f;
    if (!openForReading(f, path, error))
        return DictionaryWordRead::BookUnreadable;
    // In 64 bits: a position near the end of the 32-bit range is no record of
    // any book, not a read error.
    const qint64 start = qint64(entry.Position) - 1;
    if (start < LibraryHeader::Size || start + WordRecord::Size > f.size())
        return DictionaryWordRead::NoSuchRecord;
    bool ok = true;
    const QByteArray bytes = readAt(f, entry.Position, WordRecord::Size, &ok);
    if (!ok || bytes.size() != WordRecord::Size) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        return DictionaryWordRead::BookUnreadable;
    }
    *word = UnscrambleWord(fromBytes<WordRecord>(bytes), scrambleVariant);
    return DictionaryWordRead::Read;
}

const BookEntry *dictionaryBook(const QVector<BookEntry> &books, const DictEntry &entry)
{
    const Text20 name(entry.File.text());
    for (const BookEntry &b : books)
        if (b.FileName == name)
            return &b;
    return nullptr;
}

bool DictionaryIndex::read(const QString &path, FileError *error)
{
    QFile f;
    if (!openForReading(f, path, error)) {
        adopt(LibraryHeader(), {});
        return false;
    }
    bool ok = true;
    const LibraryHeader header = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    const qint64 held = qMax<qint64>(0, f.size() - LibraryHeader::Size) / DictEntry::Size;
    const qint64 count = qMin<qint64>(qMax(0, header.WordCount), held);
    // Read straight into the index: the file's bytes are held once.
    QByteArray entries;
    if (ok)
        entries = readAt(f, LibraryHeader::Size + 1, count * DictEntry::Size, &ok);
    if (!ok) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        adopt(LibraryHeader(), {});
        return false;
    }
    adopt(header, std::move(entries)); // the header as read, also when the file was shorter than it
    return true;
}

DictionaryBounds dictionaryBounds(const QString &folder, const QVector<BookEntry> &catalogBooks)
{
    DictionaryBounds bounds;
    const Text20 none(QStringLiteral("none"));
    const QDir dir(folder);
    for (const BookEntry &book : catalogBooks) {
        if (book.FileName == none)
            continue;
        const QString name = book.FileName.rtrimmed();
        // What generation reads of a book it can open; of one it cannot (it
        // may be back by the time a word is looked up), what the catalogue says.
        qint64 records = qMax(0, book.WordCount);
        LibraryHeader header;
        qint64 held = 0;
        if (isPlainFileName(name) && readLibraryHeader(dir.filePath(name), &header, &held))
            records = qMin<qint64>(qMax(0, header.WordCount), held);
        bounds.maxEntries += qMin(records, MaxRecord);
        const Text8 field = dictionaryFileField(book.FileName.text());
        if (isPlainFileName(field.rtrimmed()) && !bounds.files.contains(field))
            bounds.files.append(field);
    }
    return bounds;
}

bool DictionaryIndex::readChecked(const QString &path, const DictionaryBounds &bounds, DictionaryDamage *damage,
                                  FileError *error)
{
    *damage = DictionaryDamage();
    QFile f;
    if (!openForReading(f, path, error)) {
        adopt(LibraryHeader(), {});
        return false;
    }
    bool ok = true;
    const QByteArray head = readAt(f, 1, LibraryHeader::Size, &ok);
    const LibraryHeader header = fromBytes<LibraryHeader>(head);
    adopt(header, {});
    if (ok && head.size() < LibraryHeader::Size)
        return true; // not made yet (an empty file): an empty dictionary
    const qint64 count = qMax(0, header.WordCount);
    const qint64 size = f.size();
    damage->count = header.WordCount;
    // Cheap checks first, before anything is read: a count no catalogue can
    // fill, and a length that is not the header and its entries.
    if (ok && count > bounds.maxEntries) {
        damage->kind = DictionaryDamage::Kind::CountBeyondBooks;
        damage->limit = bounds.maxEntries;
        return true;
    }
    const qint64 expected = LibraryHeader::Size + count * DictEntry::Size;
    if (ok && size != expected) {
        damage->kind = size < expected ? DictionaryDamage::Kind::Shorter : DictionaryDamage::Kind::Longer;
        damage->limit = (size - LibraryHeader::Size) / DictEntry::Size;
        return true;
    }
    QByteArray entries;
    if (ok)
        entries = readAt(f, LibraryHeader::Size + 1, count * DictEntry::Size, &ok);
    if (!ok || entries.size() != count * DictEntry::Size) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, EIO);
        *damage = DictionaryDamage();
        adopt(LibraryHeader(), {});
        return false;
    }
    adopt(header, std::move(entries));
    *damage = check(bounds);
    if (damage->isDamaged())
        adopt(header, {});
    return true;
}

DictionaryDamage DictionaryIndex::check(const DictionaryBounds &bounds) const
{
    DictionaryDamage d;
    d.count = m_header.WordCount;
    std::vector<QByteArray> files;
    for (const Text8 &f : bounds.files)
        files.push_back(f.toBytes());
    for (qint32 i = 0; i < m_count; ++i) {
        const char *e = m_entries.constData() + qint64(i) * DictEntry::Size;
        d.entry = i + 1;
        if (i > 0 && std::memcmp(key(i - 1), key(i), m_keyWidth) >= 0) {
            d.kind = DictionaryDamage::Kind::OutOfOrder;
            return d;
        }
        const QByteArrayView file(e + Chars, DictionaryFileNameChars);
        if (std::none_of(files.begin(), files.end(), [&](const QByteArray &f) { return file == f; })) {
            d.kind = DictionaryDamage::Kind::NotABook;
            d.file = Text8(gbk::decode(file)).rtrimmed();
            return d;
        }
        const qint32 position = qFromLittleEndian<qint32>(e + Chars + DictionaryFileNameChars);
        if (position < LibraryHeader::Size + 1 || (qint64(position) - LibraryHeader::Size - 1) % WordRecord::Size) {
            d.kind = DictionaryDamage::Kind::NotARecord;
            d.position = position;
            return d;
        }
    }
    d.entry = 0;
    return d;
}

void DictionaryIndex::load(const QByteArray &bytes)
{
    const LibraryHeader header = fromBytes<LibraryHeader>(bytes);
    const qint64 held = qMax<qint64>(0, bytes.size() - LibraryHeader::Size) / DictEntry::Size;
    const qint64 count = qMin<qint64>(qMax(0, header.WordCount), held);
    adopt(header, bytes.mid(LibraryHeader::Size, count * DictEntry::Size));
}

void DictionaryIndex::adopt(const LibraryHeader &header, QByteArray entries)
{
    m_header = header;
    m_entries = std::move(entries);
    m_count = qint32(m_entries.size() / DictEntry::Size);
    m_caselessKeys.clear();
    m_caselessOrder.clear();

    bool allAscii = true;
    for (qint32 i = 0; i < m_count && allAscii; ++i)
        allAscii = isAscii(m_entries.constData() + qint64(i) * DictEntry::Size, Chars);
    m_keyWidth = allAscii ? Chars : WideWidth;
    m_wideKeys.clear();
    if (!allAscii) {
        m_wideKeys.resize(qint64(m_count) * WideWidth);
        uchar *k = reinterpret_cast<uchar *>(m_wideKeys.data());
        for (qint32 i = 0; i < m_count; ++i)
            wideKeyOfStored(m_entries.constData() + qint64(i) * DictEntry::Size, k + qint64(i) * WideWidth);
    }
}

DictEntry DictionaryIndex::entry(qint32 i) const
{
    return fromBytes<DictEntry>(QByteArrayView(m_entries).sliced(qint64(i) * DictEntry::Size, DictEntry::Size));
}

const uchar *DictionaryIndex::key(qint32 i) const
{
    if (m_keyWidth == Chars)
        return reinterpret_cast<const uchar *>(m_entries.constData()) + qint64(i) * DictEntry::Size;
    return reinterpret_cast<const uchar *>(m_wideKeys.constData()) + qint64(i) * WideWidth;
}

namespace {

// The key, in the given width, of text cut to 20 characters or filled with
// blanks to 20; false when no entry can match it (a character beyond ASCII
// where every field is ASCII).
bool keyOfText(const QString &text, int width, uchar *out)
{
    for (int i = 0; i < Chars; ++i) {
        const char16_t c = i < text.size() ? text.at(i).unicode() : u' ';
        if (width == Chars) {
            if (c >= 0x80)
                return false;
            out[i] = uchar(c);
        } else {
            out[2 * i] = uchar(c >> 8);
            out[2 * i + 1] = uchar(c & 0xff);
        }
    }
    return true;
}

// A key with letter case ignored.
void foldKey(uchar *key, int width)
{
    if (width == Chars) {
        for (int i = 0; i < Chars; ++i)
            if (key[i] >= 'A' && key[i] <= 'Z')
                key[i] = uchar(key[i] + ('a' - 'A'));
        return;
    }
    for (int i = 0; i < Chars; ++i) {
        const char16_t c = char16_t(key[2 * i] << 8 | key[2 * i + 1]);
        const char16_t lower = QChar(c).toLower().unicode();
        key[2 * i] = uchar(lower >> 8);
        key[2 * i + 1] = uchar(lower & 0xff);
    }
}

} // namespace

qint32 DictionaryIndex::find(const QString &text) const
{
    uchar wanted[WideWidth];
    if (!keyOfText(text, m_keyWidth, wanted))
        return -1;
    // The binary search of the entries, 1-based as the file counts them.
    qint32 lo = 1, hi = m_count;
    while (lo <= hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        const int c = std::memcmp(wanted, key(mid - 1), m_keyWidth);
        if (c < 0)
            hi = mid - 1;
        else if (c > 0)
            lo = mid + 1;
        else
            return mid - 1;
    }
    return -1;
}

void DictionaryIndex::buildCaselessOrder() const
{
    const int w = m_keyWidth;
    m_caselessKeys.resize(qint64(m_count) * w);
    uchar *keys = reinterpret_cast<uchar *>(m_caselessKeys.data());
    for (qint32 i = 0; i < m_count; ++i) {
        std::memcpy(keys + qint64(i) * w, key(i), w);
        foldKey(keys + qint64(i) * w, w);
    }
    m_caselessOrder.resize(size_t(m_count));
    std::iota(m_caselessOrder.begin(), m_caselessOrder.end(), 0);
    std::sort(m_caselessOrder.begin(), m_caselessOrder.end(), [&](qint32 a, qint32 b) {
        const int c = std::memcmp(keys + qint64(a) * w, keys + qint64(b) * w, w);
        return c < 0 || (c == 0 && a < b);
    });
}

QVector<qint32> DictionaryIndex::startingWith(const QString &prefix, int max) const
{
    QVector<qint32> found;
    const int chars = int(qMin<qsizetype>(prefix.size(), Chars));
    if (chars == 0 || max <= 0 || m_count == 0)
        return found;
    if (m_caselessOrder.size() != size_t(m_count))
        buildCaselessOrder();
    uchar wanted[WideWidth];
    // The prefix is made a whole key, filled out with blanks, and folded as
    // the keys are; then only its own characters are compared.
    if (!keyOfText(prefix, m_keyWidth, wanted))
        return found;
    foldKey(wanted, m_keyWidth);
    const int unit = m_keyWidth / Chars;
    const size_t len = size_t(chars * unit);
    const uchar *keys = reinterpret_cast<const uchar *>(m_caselessKeys.constData());
    auto it = std::lower_bound(m_caselessOrder.begin(), m_caselessOrder.end(), 0, [&](qint32 e, int) {
        return std::memcmp(keys + qint64(e) * m_keyWidth, wanted, len) < 0;
    });
    for (; it != m_caselessOrder.end() && found.size() < max; ++it) {
        if (std::memcmp(keys + qint64(*it) * m_keyWidth, wanted, len) != 0)
            break;
        found.append(*it);
    }
    return found;
}
