#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A word list as a teacher or a spreadsheet writes it: a text file in any of
// the usual encodings, one word a line, its English, phonetic and Chinese in
// columns of any order, with or without a header line. This reads it into
// rows; what becomes of each row is the book builder's business.
namespace wordlistfile {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Gb18030 };
// "UTF-8", "UTF-16LE", "UTF-16BE", "GBK/GB18030".
QString encodingName(Encoding encoding);
QList<Encoding> encodings();

struct Detected
{
    Encoding encoding = Encoding::Utf8;
    bool binary = false; // not text in any encoding offered: nothing may be read from it
};

// The encoding of bytes: a byte order mark, else the zero bytes of UTF-16,
// else UTF-8 when every byte sequence is valid UTF-8, else GB18030 (GBK's
// superset). Bytes that are none of these, or that hold control characters a
// text never holds, are binary.
Detected detectEncoding(const QByteArray &bytes);

// The text of bytes in the given encoding (a byte order mark dropped).
// False, with *badLine the first line (1-based) holding bytes the encoding
// cannot read, or a control character no text holds.
bool decodeText(const QByteArray &bytes, Encoding encoding, QString *text, int *badLine);

enum class Separator { Tab, Comma, ChineseComma, Spaces };
QList<Separator> separators();
// "制表符", "逗号", "中文逗号", "两个以上空格".
QString separatorName(Separator separator);

enum class Column { Ignored, English, Phonetic, Chinese };
// "英文", "音标", "中文", "不用".
QString columnName(Column column);

// One line of the file as fields. Tab and comma fields may be quoted the
// way spreadsheets write them ("a, b", "say ""hi""", a line break inside).
struct Record
{
    int line = 0; // where it starts, 1-based
    QStringList fields;
};

// The records of text split by separator; blank lines are left out. False,
// with *error, on a quote that is never closed.
bool splitRecords(const QString &text, Separator separator, QList<Record> *records, QString *error);

struct Layout
{
    Separator separator = Separator::Tab;
    bool header = false;   // the first record names the columns
    QList<Column> columns; // what each field is
    bool complete() const;
};

// The separator and the columns, guessed from the text: the separator that
// splits the most lines into the same number of fields; a first line naming
// the columns (english/单词/英文, phonetic/音标, chinese/释义/中文/词义) as the
// header, else columns by their contents (Chinese characters, a transcription
// in /…/ or […] or IPA letters, English words).
Layout detectLayout(const QString &text);

struct Row
{
    int line = 0;
    QString english;
    QString phonetic; // as written: IPA or the program's phonetic code
    QString chinese;
};

// The rows of the records under the layout (the header left out). A line
// with more fields than columns keeps the rest in its last column, for the
// separators a meaning may itself hold (，, two spaces).
QList<Row> rows(const QList<Record> &records, const Layout &layout);

// True when every phonetic of rows is the program's own code (printable
// ASCII, no /…/ or […] frame), as an exported book writes it; false when any
// is IPA.
bool phoneticsAreCode(const QList<Row> &rows);

} // namespace wordlistfile
