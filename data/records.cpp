/*
 * Turns each record type of the data files into its exact little-endian byte layout and back.
 * Writer appends fields one after another into a growing byte array. Reader walks a view of the
 * input with a cursor, limited to the record's Size, and yields blanks or zeros for any field that
 * runs past the end. Each toBytes chains Writer calls in field order, and the matching fromBytes
 * specialization reads the same fields in the same order, so the two must be changed together for
 * a record to come back unchanged.
 */
#include "records.h"

#include <QtEndian>
#include <cstring>

namespace {

// Collects fields in call order with nothing between them; bytes() returns what has been appended
// so far, so a chain such as Writer().text(a).i32(n).bytes() yields a whole record.
class Writer
{
public:
    template <int N> Writer &text(const FixedText<N> &t)
    {
        m_out += t.toBytes();
        return *this;
    }
    Writer &i16(qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
        return *this;
    }
    Writer &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
        return *this;
    }
    // The float's bit pattern is copied into an integer so that it can be put into little-endian
    // order the same way as i32; memcpy avoids reading a float through an integer pointer.
    Writer &f32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        char b[4];
        qToLittleEndian(bits, b);
        m_out.append(b, 4);
        return *this;
    }
    QByteArray bytes() const { return m_out; }

private:
    QByteArray m_out;
};

class Reader
{
public:
    // A short record reads as blanks for the text and zeros for the numbers.
    // The bytes must outlive the reader.
    Reader(QByteArrayView bytes, int size) : m_in(bytes.first(qMin<qsizetype>(size, bytes.size()))) {}
    // A text cut short by the end of the input is padded with spaces to N bytes: a 20-byte text
    // with 5 bytes left reads those 5 and then 15 blanks, and with nothing left it reads as all
    // blanks.
    template <int N> FixedText<N> text()
    {
        const QByteArrayView b = take(N);
        if (b.size() == N)
            return FixedText<N>::fromBytes(b);
        QByteArray padded = b.toByteArray();
        padded.append(N - b.size(), ' ');
        return FixedText<N>::fromBytes(padded);
    }
    qint16 i16()
    {
        const QByteArrayView b = take(2);
        // A number with only some of its bytes present reads as 0, not as a partial value.
        return b.size() == 2 ? qFromLittleEndian<qint16>(b.data()) : 0;
    }
    qint32 i32()
    {
        const QByteArrayView b = take(4);
        return b.size() == 4 ? qFromLittleEndian<qint32>(b.data()) : 0;
    }
    float f32()
    {
        const QByteArrayView b = take(4);
        if (b.size() != 4)
            return 0.0f;
        const quint32 bits = qFromLittleEndian<quint32>(b.data());
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    // The cursor moves on by n even when fewer bytes remain, so once one field runs short every
    // later field comes back empty. start is clamped so that sliced never starts past the end: in
    // a 50-byte view at position 48, take(4) returns 2 bytes and leaves the position at 52, and
    // the next take returns none.
    QByteArrayView take(qsizetype n)
    {
        const qsizetype start = qMin(m_pos, m_in.size());
        const QByteArrayView b = m_in.sliced(start, qMin(n, m_in.size() - start));
        m_pos += n;
        return b;
    }
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray toBytes(const CatalogHeader &r)
{
    // The write order must match the read order in fromBytes<CatalogHeader>: two texts, then i32,
    // f32 and i16.
    return Writer().text(r.Text1).text(r.Text2).i32(r.ScrambleVariant).f32(r.Version).i16(r.BookCount).bytes();
}
QByteArray toBytes(const BookEntry &r)
{
    return Writer().text(r.Title).text(r.FileName).i32(r.WordCount).bytes();
}
QByteArray toBytes(const LibraryHeader &r)
{
    return Writer().text(r.Signature).f32(r.Version).text(r.Title).i32(r.WordCount).bytes();
}
QByteArray toBytes(const WordRecord &r)
{
    return Writer().text(r.English).text(r.Phonetic).text(r.Chinese).bytes();
}
QByteArray toBytes(const StudentFileHeader &r)
{
    return Writer().text(r.Signature).i16(r.StudentCount).bytes();
}
QByteArray toBytes(const StudentRecord &r)
{
    return Writer().text(r.Name).text(r.BookFile).i32(r.Section).bytes();
}

QByteArray toBytes(const DictEntry &r)
{
    return Writer().text(r.English).text(r.File).i32(r.Position).bytes();
}

template <> CatalogHeader fromBytes<CatalogHeader>(QByteArrayView bytes)
{
    // The reader is limited to CatalogHeader::Size, so passing a longer buffer never lets the
    // fields read bytes of the record that follows.
    Reader in(bytes, CatalogHeader::Size);
    CatalogHeader r;
    r.Text1 = in.text<20>();
    r.Text2 = in.text<20>();
    r.ScrambleVariant = in.i32();
    r.Version = in.f32();
    r.BookCount = in.i16();
    return r;
}
template <> BookEntry fromBytes<BookEntry>(QByteArrayView bytes)
{
    Reader in(bytes, BookEntry::Size);
    BookEntry r;
    r.Title = in.text<40>();
    r.FileName = in.text<20>();
    r.WordCount = in.i32();
    return r;
}
template <> LibraryHeader fromBytes<LibraryHeader>(QByteArrayView bytes)
{
    Reader in(bytes, LibraryHeader::Size);
    LibraryHeader r;
    r.Signature = in.text<20>();
    r.Version = in.f32();
    r.Title = in.text<40>();
    r.WordCount = in.i32();
    return r;
}
template <> WordRecord fromBytes<WordRecord>(QByteArrayView bytes)
{
    Reader in(bytes, WordRecord::Size);
    WordRecord r;
    r.English = in.text<20>();
    r.Phonetic = in.text<20>();
    r.Chinese = in.text<20>();
    return r;
}
template <> StudentFileHeader fromBytes<StudentFileHeader>(QByteArrayView bytes)
{
    Reader in(bytes, StudentFileHeader::Size);
    StudentFileHeader r;
    r.Signature = in.text<20>();
    r.StudentCount = in.i16();
    return r;
}
template <> StudentRecord fromBytes<StudentRecord>(QByteArrayView bytes)
{
    Reader in(bytes, StudentRecord::Size);
    StudentRecord r;
    r.Name = in.text<20>();
    r.BookFile = in.text<20>();
    r.Section = in.i32();
    return r;
}
template <> DictEntry fromBytes<DictEntry>(QByteArrayView bytes)
{
    Reader in(bytes, DictEntry::Size);
    DictEntry r;
    r.English = in.text<20>();
    // File is read as an 8-byte text: 20 + 8 + 4 bytes gives the 32 of DictEntry::Size.
    r.File = in.text<8>();
    r.Position = in.i32();
    return r;
}
