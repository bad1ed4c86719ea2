#pragma once

#include "fixedtext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Records of the data files, stored field after field, little-endian, no padding.

struct CatalogHeader // e00.lib, bytes 1..50
{
    Text20 Text1;
    Text20 Text2;
    qint32 ScrambleVariant = 0;
    float Version = 0.0f;
    qint16 BookCount = 0;
    static constexpr int Size = 50;
};

struct BookEntry // e00.lib, from byte 51, 64 bytes each
{
    Text40 Title;
    Text20 FileName;
    qint32 WordCount = 0;
    static constexpr int Size = 64;
};

struct LibraryHeader // word-library files, bytes 1..68
{
    Text20 Signature;
    float Version = 0.0f;
    Text40 Title;
    qint32 WordCount = 0;
    static constexpr int Size = 68;
};

struct WordRecord // from byte 69 of a word library, 60 bytes each
{
    Text20 English;
    Text20 Phonetic;
    Text20 Chinese;
    static constexpr int Size = 60;
    friend bool operator==(const WordRecord &, const WordRecord &) = default;
};

struct StudentFileHeader // u00.lib, bytes 1..22
{
    Text20 Signature;
    qint16 StudentCount = 0;
    static constexpr int Size = 22;
};

struct StudentRecord // u00.lib, from byte 23, 44 bytes each
{
    Text20 Name;
    Text20 BookFile;
    qint32 Section = 0;
    static constexpr int Size = 44;
    friend bool operator==(const StudentRecord &, const StudentRecord &) = default;
};

struct DictEntry // dict.lib, from byte 69, 32 bytes each
{
    Text20 English;      // plain, as the book stores it
    Text8 File;          // the book's file name, cut to 8 characters
    qint32 Position = 0; // 1-based byte position of the word's record in that book
    static constexpr int Size = 32;
    friend bool operator==(const DictEntry &, const DictEntry &) = default;
};

// Encoding to and from the exact on-disk bytes. Decoding accepts short input:
// missing bytes read as blanks and zeros (a record past the end of a file is
// an empty record).
QByteArray toBytes(const CatalogHeader &r);
QByteArray toBytes(const BookEntry &r);
QByteArray toBytes(const LibraryHeader &r);
QByteArray toBytes(const WordRecord &r);
QByteArray toBytes(const StudentFileHeader &r);
QByteArray toBytes(const StudentRecord &r);
QByteArray toBytes(const DictEntry &r);

template <typename R> R fromBytes(QByteArrayView bytes);
template <> CatalogHeader fromBytes<CatalogHeader>(QByteArrayView bytes);
template <> BookEntry fromBytes<BookEntry>(QByteArrayView bytes);
template <> LibraryHeader fromBytes<LibraryHeader>(QByteArrayView bytes);
template <> WordRecord fromBytes<WordRecord>(QByteArrayView bytes);
template <> StudentFileHeader fromBytes<StudentFileHeader>(QByteArrayView bytes);
template <> StudentRecord fromBytes<StudentRecord>(QByteArrayView bytes);
template <> DictEntry fromBytes<DictEntry>(QByteArrayView bytes);

// Number of sections of a book of wordCount words (25 words a section).
constexpr int SectionSize = 25;
inline qint32 sectionCount(qint32 wordCount)
{
    if (wordCount <= 0)
        return 0;
    return wordCount / SectionSize + (wordCount % SectionSize ? 1 : 0);
}
// A section number brought within the sections of a book of wordCount words:
// below 1 it is 1, beyond the last section (a book grown shorter) the last.
inline qint32 sectionWithin(qint32 section, qint32 wordCount)
{
    return qBound(1, section, qMax(1, sectionCount(wordCount)));
}
// 1-based byte position of word j (1-based) of section s (1-based).
inline qint64 wordPosition(qint64 section, qint64 j)
{
    return LibraryHeader::Size + 1 + qint64(SectionSize) * WordRecord::Size * (section - 1) +
           WordRecord::Size * (j - 1);
}
