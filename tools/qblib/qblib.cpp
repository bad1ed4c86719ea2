/*
 * Holds the qblib commands and the conversion of a word list into a book. run dispatches on the
 * first argument to a cmd function; most of these parse options with parseArgs and return 2 for
 * usage errors, 1 for failures and 0 on success. build and add read a list through readWordList
 * and parseWordList, plus optional lexicon lists and an override table from readOverrides.
 * buildBook then turns each entry into a WordRecord, with a Lender lending transcriptions and
 * meanings across lists. Files are written through writeFileAtomically, and files the program
 * shares are locked first. check and overrides-check only read and report.
 */
#include "qblib.h"

#include "dictcommand.h"
#include "importcommand.h"
#include "machinephonetics.h"
#include "wordconvert.h"

#include "data/dictionary.h"
#include "data/fileio.h"
#include "data/filelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace qblib {

namespace {

// Header texts that catalog writes into a new catalogue.
const QString CatalogText1 = QStringLiteral("Quillbay Catalog");
const QString CatalogText2 = QStringLiteral("晓英堂词库目录");

// Gives the shortest text that reads back as the same float, through std::to_chars: 2.0f prints as
// 2 and 1.1f as 1.1, not as a long decimal expansion.
QString versionText(float v)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// NN of a book file named eNN.lib (letter case ignored), or -1.
int bookNumber(const QString &fileName)
{
    return bookFileNumber(fileName);
}

// The eNN.lib files of folder that the catalogue (names, in lower case) does
// not list: a book written by qblib add that was stopped before it rewrote
// the catalogue. The catalogue and the custom library are not books.
QStringList unlistedBooks(const QDir &folder, const QSet<QString> &listed)
{
    QStringList found;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        const int n = bookNumber(name);
        // Only numbers 1 to 98 count: 0 is the catalogue, 99 the custom library, and -1 a name
        // that is not eNN.lib. listed must hold lower-case names, since each file name is lowered
        // before the lookup.
        if (n > 0 && n < 99 && !listed.contains(name.toLower()))
            found.append(name);
    }
    return found;
}

// Gives part as a percentage of whole with one decimal: 3 of 8 gives 37.5%. A zero or negative
// whole gives - instead of dividing.
QString percent(int part, int whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

// Decodes the bytes as UTF-8 into *text and reports whether any invalid sequence was met. A new
// decoder per call keeps one line's error apart from the next.
bool decodeUtf8(const QByteArray &bytes, QString *text)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = dec.decode(bytes);
    return !dec.hasError();
}

// One CSV line; returns false on an unclosed quote.
bool splitCsv(const QString &line, QStringList *fields)
{
    fields->clear();
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one literal quote. A single quote
                // closes the quoted part, and anything after it is still appended to the same
                // field.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"') && cur.trimmed().isEmpty()) {
            // An opening quote counts only at the start of a field, after at most blanks, and
            // those blanks are dropped. ` "x,y" ,z` gives the fields `x,y ` and `z`, while a quote
            // in mid-field, as in 5"3, stays as text.
            cur.clear();
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            *fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    *fields << cur;
    // If the line ends while still inside quotes, the quote was never closed; the fields are
    // filled anyway.
    return !quoted;
}

// Returns the field at index, trimmed. It is empty when the column is absent (index -1) or the
// line is too short to reach it.
QString at(const QStringList &fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index).trimmed() : QString();
}

// ---- options ---------------------------------------------------------------

struct Args
{
    // Holds what parseArgs produced: positionals in their order, value options keyed by option
    // text (a repeat keeps the last value), and the flags present.
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// Splits the arguments using the option lists a command passes. A value option takes the next
// argument whatever it is; a listed flag is recorded; any other text starting with - (but not a
// lone -) is an error; everything else is a positional. An option a command does not list
// therefore fails here, before the command sees it.
bool parseArgs(const QStringList &in, const QStringList &valueOptions, const QStringList &flagOptions, Args *args,
               QString *error)
{
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QString &a = in.at(i);
        if (valueOptions.contains(a)) {
            if (i + 1 >= in.size()) {
                *error = QStringLiteral("选项 %1 后面缺少值").arg(a);
                return false;
            }
            // QHash::insert replaces an existing value, so --title a --title b keeps b.
            args->values.insert(a, in.at(++i));
        } else if (flagOptions.contains(a)) {
            args->flags.insert(a);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = QStringLiteral("不认识的选项 %1").arg(a);
            return false;
        } else {
            args->positional << a;
        }
    }
    return true;
}

// Leaves *value untouched when the option is absent, so the caller's default stands. Otherwise the
// text must parse as a base-10 int, so --variant 0x3 fails.
bool intOption(const Args &args, const QString &name, qint32 *value, QString *error)
{
    if (!args.values.contains(name))
        return true;
    bool ok = false;
    const int v = args.values.value(name).toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("%1 应是整数：%2").arg(name, args.values.value(name));
        return false;
    }
    *value = v;
    return true;
}

// Works like intOption, but the number must also be finite and above zero, so 0, -1, inf and nan
// are refused.
bool floatOption(const Args &args, const QString &name, float *value, QString *error)
{
    if (!args.values.contains(name))
        return true;
    bool ok = false;
    const float v = args.values.value(name).toFloat(&ok);
    if (!ok || !std::isfinite(v) || v <= 0) {
        *error = QStringLiteral("%1 应是正数：%2").arg(name, args.values.value(name));
        return false;
    }
    *value = v;
    return true;
}

// ---- books -----------------------------------------------------------------

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Writes through writeFileAtomically. The message says whether no file was written (the create
    // step failed) or the old file was left unchanged.
    FileError why;
    if (!writeFileAtomically(path, bytes, &why)) {
        *error = why.action == FileError::Action::Create
                     ? QStringLiteral("%1：%2文件（%3），没有写出任何文件").arg(path, why.actionText(), why.causeText())
                     : QStringLiteral("%1：%2文件（%3），原有文件未改动").arg(path, why.actionText(), why.causeText());
        return false;
    }
    return true;
}

// Takes the lock of a file the command reads and writes back, or says why
// nothing was done.
bool lockFile(FileLock &lock, const QString &path, QTextStream &err)
{
    // On failure nothing has been read or written yet, which is what the message tells the user.
    if (lock.lock())
        return true;
    err << QStringLiteral("%1：文件正被另一个程序使用，没有改动任何文件，请稍后再试").arg(path) << '\n';
    return false;
}

// Skipped entries and unused override lines go to err. The per-entry notes go to out only with
// --verbose, and the one-line summary always goes to out.
void printBuildReport(QTextStream &out, QTextStream &err, const QString &name, const BuildReport &report, bool verbose)
{
    for (const QString &s : report.skipped)
        err << s << '\n';
    for (const QString &s : report.unusedOverrides)
        err << s << '\n';
    if (verbose)
        for (const QString &s : report.notes)
            out << s << '\n';
    out << report.summary(name) << '\n';
}

// Reads the scramble variant from the catalogue in folder, and the version too when version is not
// null. Returns false if the catalogue is missing or unreadable, and then leaves both outputs as
// they were, so the caller's defaults stand.
bool variantFromCatalog(const QString &folder, qint32 *variant, float *version)
{
    CatalogHeader header;
    QVector<BookEntry> books;
    const QString path = QDir(folder).filePath(CatalogFileName);
    if (!QFileInfo::exists(path) || !readCatalogFile(path, &header, &books))
        return false;
    *variant = header.ScrambleVariant;
    if (version)
        *version = header.Version;
    return true;
}

// ---- commands --------------------------------------------------------------

int cmdBuild(const QStringList &in, QTextStream &out, QTextStream &err)
{
    // build writes one library file and never touches a catalogue. Its options fill a BookOptions,
    // and an option left out keeps that field's default.
    Args args;
    QString error;
    BookOptions o;
    if (!parseArgs(in, {"-o", "--title", "--variant", "--version", "--lexicon", "--overrides"},
                   {"--strict", "--verbose", "--lexicon-phonetics-first", "--machine-phonetics"}, &args, &error) ||
        !intOption(args, "--variant", &o.scrambleVariant, &error) ||
        !floatOption(args, "--version", &o.version, &error)) {
        err << "qblib build: " << error << '\n';
        return 2;
    }
    // Both the single source and -o are required; without them the usage text is printed and
    // nothing is read.
    if (args.positional.size() != 1 || !args.values.contains("-o")) {
        err << "用法：qblib build <词表.tsv|.csv> -o <词库.lib> [--title 标题] [--variant N] [--version V] "
               "[--strict] [--verbose] [--lexicon 词表,...] [--lexicon-phonetics-first] [--overrides 修订表.tsv] "
               "[--machine-phonetics]\n";
        return 2;
    }
    const QString source = args.positional.first();
    // The title defaults to the source's name without its last suffix.
    o.title = args.values.value("--title", QFileInfo(source).completeBaseName());
    o.strict = args.flags.contains("--strict");
    o.othersPhoneticsFirst = args.flags.contains("--lexicon-phonetics-first");
    // Every comma-separated lexicon path must read, and the first failure stops the build. Empty
    // pieces, as in a,,b, are skipped.
    for (const QString &path : args.values.value("--lexicon").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        WordList other;
        if (!readWordList(path, &other, &error)) {
            err << error << '\n';
            return 1;
        }
        o.lexicon << other;
    }
    if (args.values.contains("--overrides")) {
        QStringList problems;
        // Any problem in the table stops the build, after all its problems are printed;
        // readOverrides returns false as soon as it added one.
        if (!readOverrides(args.values.value("--overrides"), &o.overrides, &problems)) {
            for (const QString &p : problems)
                err << p << '\n';
            return 1;
        }
    }
    // Words no list transcribes get eSpeak NG's British transcription.
    std::unique_ptr<MachinePhonetics> machine;
    if (args.flags.contains("--machine-phonetics")) {
        // The engine is loaded only when asked for. If it cannot be used, nothing is written
        // rather than leaving those words without a transcription.
        machine = std::make_unique<MachinePhonetics>();
        if (!machine->ready()) {
            err << QStringLiteral("qblib build：无法使用 eSpeak NG 的英式英语语音，未写出文件") << '\n';
            return 1;
        }
        // The lambda captures the unique_ptr by reference, so it is valid only while machine
        // lives, which covers buildBook below.
        o.machineTranscription = [&machine](const QString &text) { return machine->ipa(text); };
    }
    WordList list;
    LibraryFile library;
    BuildReport report;
    // Skipped lines are printed on failure too, so a --strict refusal shows which entries caused
    // it.
    if (!readWordList(source, &list, &error) || !buildBook(list, o, &library, &report, &error)) {
        for (const QString &s : report.skipped)
            err << s << '\n';
        err << error << '\n';
        return 1;
    }
    // The report comes after the write, so it is printed only for a file that was written.
    if (!writeFile(args.values.value("-o"), libraryBytes(library), &error)) {
        err << error << '\n';
        return 1;
    }
    printBuildReport(out, err, list.fileName, report, args.flags.contains("--verbose"));
    return 0;
}

// Makes a catalogue entry from an existing library file. Its name must be one the dictionary keeps
// in full, and the header's word count must equal the records actually read; the title and count
// then come from the header.
bool catalogEntry(const QString &path, BookEntry *entry, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    if (!dictionaryKeepsFileName(name)) {
        *error = QStringLiteral("%1：文件名最多 %2 个 ASCII 字符（字典只记文件名的前 %2 个字符）")
                     .arg(path)
                     .arg(DictionaryFileNameChars);
        return false;
    }
    LibraryFile library;
    if (!readLibraryFile(path, &library)) {
        *error = QStringLiteral("%1：无法读取").arg(path);
        return false;
    }
    if (library.words.size() != library.header.WordCount) {
        *error = QStringLiteral("%1：标头说有 %2 词，文件中有 %3 条记录")
                     .arg(path)
                     .arg(library.header.WordCount)
                     .arg(library.words.size());
        return false;
    }
    entry->Title = library.header.Title.text();
    entry->FileName = name;
    entry->WordCount = library.header.WordCount;
    return true;
}

int cmdCatalog(const QStringList &in, QTextStream &out, QTextStream &err)
{
    Args args;
    QString error;
    CatalogHeader header;
    header.Text1 = CatalogText1;
    header.Text2 = CatalogText2;
    header.ScrambleVariant = DefaultScrambleVariant;
    header.Version = DefaultVersion;
    if (!parseArgs(in, {"-o", "--variant", "--version"}, {}, &args, &error) ||
        !intOption(args, "--variant", &header.ScrambleVariant, &error) ||
        !floatOption(args, "--version", &header.Version, &error)) {
        err << "qblib catalog: " << error << '\n';
        return 2;
    }
    if (args.positional.isEmpty() || !args.values.contains("-o")) {
        err << "用法：qblib catalog -o <e00.lib> [--variant N] [--version V] <词库.lib>...\n";
        return 2;
    }
    QVector<BookEntry> books;
    QSet<QString> names;
    // Books enter the catalogue in the order given on the command line.
    for (const QString &path : args.positional) {
        BookEntry entry;
        if (!catalogEntry(path, &entry, &error)) {
            err << error << '\n';
            return 1;
        }
        // Names are compared trimmed and in lower case, so E01.lib and e01.lib clash. The custom
        // library's name is refused because it is not a book.
        const QString key = entry.FileName.trimmed().toLower();
        if (names.contains(key) || key == CustomLibraryFileName) {
            err << QStringLiteral("%1：文件名重复或与自定义词库同名").arg(path) << '\n';
            return 1;
        }
        names.insert(key);
        books.append(entry);
    }
    // Every given library has passed its checks before this point, so a failed entry means nothing
    // was written.
    header.BookCount = qint16(books.size());
    // The output catalogue is locked before it is written.
    FileLock lock(args.values.value("-o"));
    if (!lockFile(lock, args.values.value("-o"), err))
        return 1;
    if (!writeFile(args.values.value("-o"), catalogBytes(header, books), &error)) {
        err << error << '\n';
        return 1;
    }
    out << QStringLiteral("%1：%2 本书，版本 %3，打乱方式 %4")
               .arg(args.values.value("-o"))
               .arg(books.size())
               .arg(versionText(header.Version))
               .arg(header.ScrambleVariant)
        << '\n';
    return 0;
}

int cmdAdd(const QStringList &in, QTextStream &out, QTextStream &err)
{
    // add builds a book as build does and then adds it to the program folder's catalogue through
    // addBuiltBook. The build report is printed only after a successful add.
    Args args;
    QString error;
    if (!parseArgs(in, {"--title"}, {"--strict", "--verbose"}, &args, &error)) {
        err << "qblib add: " << error << '\n';
        return 2;
    }
    if (args.positional.size() != 2) {
        err << "用法：qblib add <程序文件夹> <词表.tsv|.csv> [--title 标题] [--strict] [--verbose]\n";
        return 2;
    }
    const QString source = args.positional.at(1);
    BookOptions o;
    // Only the title and --strict reach BookOptions here. The book is built with BookOptions'
    // default scrambleVariant, and that same value is passed to addBuiltBook.
    o.title = args.values.value("--title", QFileInfo(source).completeBaseName());
    o.strict = args.flags.contains("--strict");
    // Words no list transcribes get eSpeak NG's British transcription.
    std::unique_ptr<MachinePhonetics> machine;
    if (args.flags.contains("--machine-phonetics")) {
        machine = std::make_unique<MachinePhonetics>();
        if (!machine->ready()) {
            err << QStringLiteral("qblib build：无法使用 eSpeak NG 的英式英语语音，未写出文件") << '\n';
            return 1;
        }
        o.machineTranscription = [&machine](const QString &text) { return machine->ipa(text); };
    }
    WordList list;
    LibraryFile library;
    BuildReport report;
    if (!readWordList(source, &list, &error) || !buildBook(list, o, &library, &report, &error)) {
        for (const QString &s : report.skipped)
            err << s << '\n';
        err << error << '\n';
        return 1;
    }
    // This lambda runs inside addBuiltBook, between a successful add and the success line.
    return addBuiltBook(args.positional.at(0), library, o.scrambleVariant, out, err,
                        [&] { printBuildReport(out, err, list.fileName, report, args.flags.contains("--verbose")); });
}

// Makes a value fit one TSV cell: it trims the ends, turns tabs and newlines into spaces and drops
// carriage returns, so each record stays one row of three columns.
QString tsvField(const QString &s)
{
    QString t = s.trimmed();
    t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QLatin1Char('\r'));
    return t;
}

int cmdExport(const QStringList &in, QTextStream &out, QTextStream &err)
{
    Args args;
    QString error;
    qint32 variant = 0;
    if (!parseArgs(in, {"-o", "--variant"}, {}, &args, &error) || !intOption(args, "--variant", &variant, &error)) {
        err << "qblib export: " << error << '\n';
        return 2;
    }
    if (args.positional.size() != 1) {
        err << "用法：qblib export <词库.lib> [-o 词表.tsv] [--variant N]\n";
        return 2;
    }
    const QString path = args.positional.first();
    // Without --variant, the variant comes from e00.lib in the library's folder. If there is none,
    // the export stops and asks for --variant.
    if (!args.values.contains("--variant") && !variantFromCatalog(QFileInfo(path).absolutePath(), &variant, nullptr)) {
        err << QStringLiteral("%1：同一文件夹中没有 e00.lib，请用 --variant 给出打乱方式").arg(path) << '\n';
        return 1;
    }
    LibraryFile library;
    if (!QFileInfo::exists(path) || !readLibraryFile(path, &library)) {
        err << QStringLiteral("%1：无法读取").arg(path) << '\n';
        return 1;
    }
    // These are the column names readWordList looks for. A phonetic column with no uk or us column
    // is read as ready codes, so the exported file can go back through build or add.
    QString text = QStringLiteral("english\tphonetic\tchinese\n");
    for (const WordRecord &stored : library.words) {
        const WordRecord w = UnscrambleWord(stored, variant);
        text += tsvField(w.English.text()) + QLatin1Char('\t') + tsvField(w.Phonetic.text()) + QLatin1Char('\t') +
                tsvField(w.Chinese.text()) + QLatin1Char('\n');
    }
    // Without -o the TSV goes to standard output, with no summary line.
    if (args.values.contains("-o")) {
        if (!writeFile(args.values.value("-o"), text.toUtf8(), &error)) {
            err << error << '\n';
            return 1;
        }
        out << QStringLiteral("%1：导出 %2 词到 %3").arg(path).arg(library.words.size()).arg(args.values.value("-o"))
            << '\n';
    } else {
        out << text;
    }
    return 0;
}

int cmdCustom(const QStringList &in, QTextStream &out, QTextStream &err)
{
    Args args;
    QString error;
    if (!parseArgs(in, {"--title"}, {}, &args, &error)) {
        err << "qblib custom: " << error << '\n';
        return 2;
    }
    if (args.positional.size() != 1) {
        err << "用法：qblib custom <程序文件夹> [--title 标题]\n";
        return 2;
    }
    // The custom library's path in the given folder. The file is locked before it is examined.
    const QString path = QDir(args.positional.first()).filePath(CustomLibraryFileName);
    FileLock lock(path);
    if (!lockFile(lock, path, err))
        return 1;
    const QFileInfo info(path);
    // A user's library is never touched; an empty file (made by a program
    // start without one) holds no words and gets its header.
    if (info.exists() && info.size() > 0) {
        out << QStringLiteral("%1 已存在，未改动").arg(path) << '\n';
        return 0;
    }
    LibraryFile library;
    library.header.Signature = CustomSignature;
    float version = DefaultVersion;
    qint32 variant = 0;
    // A missing or unreadable catalogue leaves version at DefaultVersion.
    variantFromCatalog(args.positional.first(), &variant, &version);
    library.header.Version = version;
    const QString title = args.values.value("--title", CustomTitle);
    // The title must fit the header's 40-byte field once encoded as GBK.
    if (!gbk::fits(title, Text40::Width)) {
        err << QStringLiteral("标题“%1”超过 40 字节或含有 GBK 无法表示的字符").arg(title) << '\n';
        return 1;
    }
    library.header.Title = title;
    // With zero words the file is just the header.
    library.header.WordCount = 0;
    if (!writeFile(path, libraryBytes(library), &error)) {
        err << error << '\n';
        return 1;
    }
    out << QStringLiteral("%1：新建空的《%2》").arg(path, title) << '\n';
    return 0;
}

// ---- check -----------------------------------------------------------------

struct BookStats
{
    // Counts for one library: records read, records whose phonetic code passed every check, and
    // records with a non-blank meaning.
    int words = 0;
    int withPhonetic = 0;
    int withChinese = 0;
};

// Checks one word library; adds "file: …" or "file 第 k 条: …" problems.
BookStats checkLibrary(const QString &path, const QString &name, qint32 variant, bool isBook, QStringList *problems)
{
    // Each problem is appended and checking goes on where it can. Only a missing, unreadable or
    // too short file stops before the records, and then the counts stay zero. isBook turns on the
    // checks meant for books alone: no empty book, the code scheme, American codes and meaning
    // findings.
    BookStats stats;
    QByteArray bytes;
    if (!QFileInfo::exists(path)) {
        problems->append(QStringLiteral("%1：文件不存在").arg(name));
        return stats;
    }
    if (!readWholeFile(path, &bytes)) {
        problems->append(QStringLiteral("%1：无法读取").arg(name));
        return stats;
    }
    if (bytes.size() < LibraryHeader::Size) {
        problems->append(QStringLiteral("%1：只有 %2 字节，连 68 字节的标头都不够").arg(name).arg(bytes.size()));
        return stats;
    }
    const LibraryHeader header = fromBytes<LibraryHeader>(bytes.left(LibraryHeader::Size));
    // Encoding the decoded header again must give back the same bytes; any difference is reported
    // as text that is not valid GBK.
    if (toBytes(header) != bytes.left(LibraryHeader::Size))
        problems->append(QStringLiteral("%1：标头的文字不是有效的 GBK 编码").arg(name));
    if (header.Title.isBlank())
        problems->append(QStringLiteral("%1：标题为空").arg(name));
    // Counts whole records only: held is (size minus header) divided by the record size, rounded
    // down. Any remainder is reported as trailing bytes.
    const qint64 held = (bytes.size() - LibraryHeader::Size) / WordRecord::Size;
    if ((bytes.size() - LibraryHeader::Size) % WordRecord::Size != 0)
        problems->append(QStringLiteral("%1：文件末尾有不成整条记录的 %2 字节")
                             .arg(name)
                             .arg((bytes.size() - LibraryHeader::Size) % WordRecord::Size));
    if (header.WordCount < 0 || header.WordCount != held)
        problems->append(
            QStringLiteral("%1：标头说有 %2 词，文件中有 %3 条记录").arg(name).arg(header.WordCount).arg(held));
    if (isBook && held == 0)
        problems->append(QStringLiteral("%1：词库中没有词").arg(name));

    // Maps each English text to the 1-based number of the record where it first appeared, so a
    // repeat can name the earlier record.
    QHash<QString, qint64> seen;
    for (qint64 k = 1; k <= held; ++k) {
        const QByteArray raw = bytes.mid(LibraryHeader::Size + (k - 1) * WordRecord::Size, WordRecord::Size);
        const auto problem = [&](const QString &what) {
            problems->append(QStringLiteral("%1 第 %2 条：%3").arg(name).arg(k).arg(what));
        };
        const WordRecord stored = fromBytes<WordRecord>(raw);
        if (toBytes(stored) != raw)
            problem(QStringLiteral("文字不是有效的 GBK 编码"));
        const WordRecord w = UnscrambleWord(stored, variant);
        ++stats.words;
        const QString english = w.English.trimmed();
        if (english.isEmpty())
            problem(QStringLiteral("英文为空"));
        else if (seen.contains(w.English.text()))
            problem(QStringLiteral("英文“%1”与第 %2 条重复").arg(english).arg(seen.value(w.English.text())));
        else
            seen.insert(w.English.text(), k);
        // The code is checked with trailing blanks removed. The first bad character stops the
        // scan, so at most one character problem is reported per record: either a space, after
        // which nothing is shown, or a character outside printable ASCII 0x21 to 0x7E.
        const QString code = w.Phonetic.rtrimmed();
        bool codeOk = true;
        for (qsizetype i = 0; i < code.size(); ++i) {
            const ushort u = code.at(i).unicode();
            if (u == ' ') {
                problem(QStringLiteral("音标“%1”中间有空格，空格后的部分不会显示").arg(code));
                codeOk = false;
                break;
            }
            if (u < 0x21 || u > 0x7E) {
                problem(QStringLiteral("音标“%1”含有音标代码以外的字符").arg(code));
                codeOk = false;
                break;
            }
        }
        // Book codes also go through the scheme check and then the American check. Each runs only
        // if everything before it passed, and any failure keeps the record out of withPhonetic.
        if (codeOk && isBook)
            if (const QString why = wordconvert::codeSchemeProblem(code); !why.isEmpty()) {
                problem(why);
                codeOk = false;
            }
        if (codeOk && isBook)
            if (const QString why = wordconvert::americanCodeProblem(code); !why.isEmpty()) {
                problem(QStringLiteral("“%1”的%2").arg(english, why));
                codeOk = false;
            }
        // An empty code is neither a problem nor counted as a transcription.
        if (codeOk && !code.isEmpty())
            ++stats.withPhonetic;
        // A blank meaning is reported and not counted. Meaning findings are looked for only in
        // books.
        if (w.Chinese.isBlank())
            problem(QStringLiteral("“%1”没有中文释义").arg(english));
        else
            ++stats.withChinese;
        if (isBook)
            for (const QString &finding : wordconvert::meaningFindings(w.Chinese.trimmed()))
                problem(QStringLiteral("“%1”的释义“%2”：%3").arg(english, w.Chinese.trimmed(), finding));
    }
    return stats;
}

int cmdCheck(const QStringList &in, QTextStream &out, QTextStream &err)
{
    // Reads the catalogue and checks its size, count and version. It then checks each listed book
    // through checkLibrary and against its catalogue entry, then e99.lib, then files left behind
    // by interrupted writes. Every problem goes to err, and the exit code is 1 if there is any.
    Args args;
    QString error;
    if (!parseArgs(in, {}, {}, &args, &error) || args.positional.size() != 1) {
        err << "用法：qblib check <程序文件夹>\n";
        return 2;
    }
    const QDir folder(args.positional.first());
    QStringList problems;
    const QString catalogPath = folder.filePath(CatalogFileName);
    QByteArray bytes;
    if (!QFileInfo::exists(catalogPath) || !readWholeFile(catalogPath, &bytes)) {
        err << QStringLiteral("%1：找不到或无法读取词库目录").arg(catalogPath) << '\n';
        return 1;
    }
    // Of the faults in the catalogue's own bytes, only this one stops the check.
    if (bytes.size() < CatalogHeader::Size) {
        err << QStringLiteral("%1：只有 %2 字节，连 50 字节的标头都不够").arg(CatalogFileName).arg(bytes.size())
            << '\n';
        return 1;
    }
    const CatalogHeader header = fromBytes<CatalogHeader>(bytes.left(CatalogHeader::Size));
    // A negative book count is treated as zero so the size check and the loop below stay in range;
    // a count of zero or less is still reported.
    const int count = qMax<int>(header.BookCount, 0);
    if (header.BookCount <= 0)
        problems << QStringLiteral("%1：书数为 %2").arg(CatalogFileName).arg(header.BookCount);
    // The size must be exact: the header plus BookCount entries. For example, 3 books need
    // CatalogHeader::Size plus 3 times BookEntry::Size bytes.
    if (bytes.size() != CatalogHeader::Size + qint64(BookEntry::Size) * count)
        problems << QStringLiteral("%1：文件有 %2 字节，%3 本书应是 %4 字节")
                        .arg(CatalogFileName)
                        .arg(bytes.size())
                        .arg(count)
                        .arg(CatalogHeader::Size + qint64(BookEntry::Size) * count);
    if (!std::isfinite(header.Version) || header.Version <= 0)
        problems << QStringLiteral("%1：版本号 %2 无效").arg(CatalogFileName, versionText(header.Version));

    out << QStringLiteral("%1：%2 本书，版本 %3，打乱方式 %4")
               .arg(CatalogFileName)
               .arg(count)
               .arg(versionText(header.Version))
               .arg(header.ScrambleVariant)
        << '\n';
    BookStats total;
    QSet<QString> names;
    // Books are numbered from 1 in messages.
    for (int i = 1; i <= count; ++i) {
        const QByteArray raw = bytes.mid(CatalogHeader::Size + (i - 1) * BookEntry::Size, BookEntry::Size);
        const BookEntry entry = fromBytes<BookEntry>(raw);
        const QString where = QStringLiteral("%1 第 %2 本").arg(CatalogFileName).arg(i);
        if (toBytes(entry) != raw)
            problems << QStringLiteral("%1：文字不是有效的 GBK 编码").arg(where);
        const QString file = entry.FileName.trimmed();
        if (entry.Title.isBlank())
            problems << QStringLiteral("%1：书名为空").arg(where);
        // An entry with no file name, or one named none, has nothing more to check; only the empty
        // name is reported.
        if (file.isEmpty()) {
            problems << QStringLiteral("%1：文件名为空").arg(where);
            continue;
        }
        if (file == QLatin1String("none"))
            continue;
        // A name problem is reported but the book is still checked. A repeated name is the
        // exception: it was already checked under its first entry.
        if (!dictionaryKeepsFileName(file))
            problems << QStringLiteral("%1：文件名“%2”超过 %3 个字符或不全是 ASCII 字符，字典只记前 %3 个")
                            .arg(where, file)
                            .arg(DictionaryFileNameChars);
        if (file.toLower() == CustomLibraryFileName)
            problems << QStringLiteral("%1：自定义词库不应列在目录中").arg(where);
        if (names.contains(file.toLower())) {
            problems << QStringLiteral("%1：文件名“%2”重复").arg(where, file);
            continue;
        }
        // The lower-case names collected here are also what unlistedBooks compares against below.
        names.insert(file.toLower());
        const QString path = folder.filePath(file);
        // Book records are checked after UnscrambleWord with the catalogue's variant.
        const BookStats s = checkLibrary(path, file, header.ScrambleVariant, true, &problems);
        // A separate read of the header alone gives the word count to compare with the catalogue
        // entry. If the file cannot be opened, bookHeader keeps its default.
        LibraryHeader bookHeader;
        {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bookHeader = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size));
        }
        // This is compared only when the file exists, so a missing book is reported once, by
        // checkLibrary.
        if (QFileInfo::exists(path) && bookHeader.WordCount != entry.WordCount)
            problems << QStringLiteral("%1：目录记 %2 词，%3 的标头记 %4 词")
                            .arg(where)
                            .arg(entry.WordCount)
                            .arg(file)
                            .arg(bookHeader.WordCount);
        // Negative field widths left-align the file name and title; the numbers are right-aligned
        // in fixed widths.
        out << QStringLiteral("  %1  %2  %3 词  音标 %4  中文 %5")
                   .arg(file, -8)
                   .arg(entry.Title.trimmed(), -12, QChar(0x3000))
                   .arg(s.words, 5)
                   .arg(percent(s.withPhonetic, s.words), 6)
                   .arg(percent(s.withChinese, s.words), 6)
            << '\n';
        total.words += s.words;
        total.withPhonetic += s.withPhonetic;
        total.withChinese += s.withChinese;
    }
    out << QStringLiteral("合计 %1 词，有音标 %2（%3），有中文释义 %4（%5）")
               .arg(total.words)
               .arg(total.withPhonetic)
               .arg(percent(total.withPhonetic, total.words))
               .arg(total.withChinese)
               .arg(percent(total.withChinese, total.words))
        << '\n';

    // e99.lib is checked apart from the books. A missing or empty file is a problem; otherwise its
    // records are checked without the book-only checks, using the catalogue's variant.
    const QString customPath = folder.filePath(CustomLibraryFileName);
    if (!QFileInfo::exists(customPath)) {
        problems
            << QStringLiteral("%1：文件不存在（程序第一次启动时会建一个没有标题的空库）").arg(CustomLibraryFileName);
    } else if (QFileInfo(customPath).size() == 0) {
        problems << QStringLiteral("%1：空文件，自定义疑难词库没有标题").arg(CustomLibraryFileName);
    } else {
        const BookStats s = checkLibrary(customPath, CustomLibraryFileName, header.ScrambleVariant, false, &problems);
        LibraryFile custom;
        // Read again only to show its title.
        readLibraryFile(customPath, &custom);
        out << QStringLiteral("%1《%2》：%3 词").arg(CustomLibraryFileName, custom.header.Title.trimmed()).arg(s.words)
            << '\n';
    }

    // What a write or an add stopped half-way left behind.
    for (const QString &name : unlistedBooks(folder, names))
        problems << QStringLiteral(
                        "%1：词库目录中没有列出这本书（qblib add 没有做完？），可删除或用 qblib add 重新加入")
                        .arg(name);
    for (const QString &name : durableTemporaryFiles(folder.path()))
        problems << QStringLiteral("%1：写文件中断后留下的临时文件，可以删除").arg(name);

    for (const QString &p : problems)
        err << p << '\n';
    // Exits 0 only when nothing at all was found. The count is of messages, so one record can add
    // several.
    if (problems.isEmpty()) {
        out << QStringLiteral("没有发现问题。") << '\n';
        return 0;
    }
    out << QStringLiteral("发现 %1 个问题。").arg(problems.size()) << '\n';
    return 1;
}

// Checks an override table on its own and, given the lists, that every line
// names a word of its book (or, for every book, of some list).
int cmdOverridesCheck(const QStringList &in, QTextStream &out, QTextStream &err)
{
    Args args;
    QString error;
    if (!parseArgs(in, {"--lists"}, {}, &args, &error) || args.positional.size() != 1) {
        err << "用法：qblib overrides-check <修订表.tsv> [--lists 词表,词表...]\n";
        return 2;
    }
    OverrideTable table;
    QStringList problems;
    // Problems from reading the table go into problems. If the file cannot be opened or its header
    // is wrong, the table has no entries to check below.
    readOverrides(args.positional.first(), &table, &problems);
    QHash<QString, QSet<QString>> words; // book → its headwords
    for (const QString &path : args.values.value("--lists").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        WordList list;
        if (!readWordList(path, &list, &error)) {
            err << error << '\n';
            return 1;
        }
        // Lists are keyed by their base name, the form a book column uses. Two lists with the same
        // base name share one set.
        QSet<QString> &set = words[QFileInfo(path).completeBaseName()];
        for (const WordListEntry &e : list.entries)
            set.insert(wordconvert::convertEnglish(e.english).text);
    }
    int perBook = 0;
    for (const Override &o : table.entries) {
        // Lines that change one book are counted whether or not lists were given.
        perBook += o.book.isEmpty() ? 0 : 1;
        // Without --lists, only the table's own checks apply.
        if (words.isEmpty())
            continue;
        const QString where = QStringLiteral("%1:%2").arg(args.positional.first()).arg(o.line);
        // Each line can fail in one of three ways: its book names none of the given lists, its
        // word is not in the named list, or, for an all-books line, its word is in none of the
        // lists.
        if (!o.book.isEmpty() && !words.contains(o.book))
            problems << QStringLiteral("%1：没有名为 %2 的词表").arg(where, o.book);
        else if (!o.book.isEmpty() && !words.value(o.book).contains(o.english))
            problems << QStringLiteral("%1：“%2”不在 %3 中，这一行用不上").arg(where, o.english, o.book);
        else if (o.book.isEmpty() && std::none_of(words.cbegin(), words.cend(),
                                                  [&](const QSet<QString> &w) { return w.contains(o.english); }))
            problems << QStringLiteral("%1：“%2”不在任何词表中，这一行用不上").arg(where, o.english);
    }
    for (const QString &p : problems)
        err << p << '\n';
    out << QStringLiteral("%1：%2 行修订（%3 行只改一本书），%4 个问题")
               .arg(args.positional.first())
               .arg(table.entries.size())
               .arg(perBook)
               .arg(problems.size())
        << '\n';
    return problems.isEmpty() ? 0 : 1;
}

QString helpText()
{
    // The usage text, with the default variant and version filled in, followed by wordconvert's
    // rules text.
    return QStringLiteral(
               "qblib —— 晓英堂词库工具\n"
               "\n"
               "用法：\n"
               "  qblib build <词表> -o <词库.lib> [--title 标题] [--variant N] [--version V] [--strict] [--verbose]\n"
               "              [--lexicon 词表,词表...] [--lexicon-phonetics-first] [--overrides 修订表.tsv]\n"
               "      把词表转换成词库文件（标头 + 打乱存放的词条）。--lexicon 给出的词表用来\n"
               "      为没有音标的单词和短语查找音标，为释义放不下的词查找释义，并决定词的\n"
               "      主要词性。--lexicon-phonetics-first：本词表的音标不是英音（如 uk 列其实是美音）\n"
               "      时，单词优先用 --lexicon 词表中同一个词的音标。--overrides 给出人工审定的修订表，\n"
               "      其中的释义和音标优先于规则。\n"
               "  qblib catalog -o <e00.lib> [--variant N] [--version V] <词库.lib>...\n"
               "      按给出的顺序把词库列入目录，书名和词数取自各词库的标头。\n"
               "  qblib add <程序文件夹> <词表> [--title 标题] [--strict] [--verbose]\n"
               "      把词表作为新书加入程序文件夹：存为下一个空闲的 eNN.lib，目录整体改写\n"
               "      并提高版本号（字典下次使用时重新生成）。\n"
               "  qblib import <程序文件夹> <词表文件> [--title 标题] [--encoding utf-8|utf-16le|utf-16be|gbk]\n"
               "      把老师或表格程序做的词表（.txt/.csv/.tsv）作为新书加入，与 add 相同；编码\n"
               "      （UTF-8、UTF-16、GBK）、分隔符（制表符、逗号、中文逗号、两个以上空格）和\n"
               "      列（英文、音标、中文，任意次序，可有列名行）自动识别，逐行报告跳过的词。\n"
               "  qblib export <词库.lib> [-o 词表.tsv] [--variant N]\n"
               "      把词库还原成可编辑的 TSV（english、phonetic、chinese 三列）；打乱方式\n"
               "      默认取同一文件夹中 e00.lib 的设定。导出的 TSV 可以再交给 build 或 add。\n"
               "  qblib check <程序文件夹>\n"
               "      检查目录、每本书和 e99.lib（长度、词数、编码、重复、音标代码，以及书中\n"
               "      释义的机械错误：夹杂的词性或英文、重复的词性、不成对的括号或引号、只有\n"
               "      注释或人名的意思、悬空的分隔符、重复的意思），按文件和记录报告问题，并\n"
               "      列出每本书的词数和有音标的比例。\n"
               "  qblib custom <程序文件夹> [--title 标题]\n"
               "      还没有 e99.lib（或它是空文件）时建立 0 词的自定义疑难词库；已有的不改动。\n"
               "  qblib dict <程序文件夹>\n"
               "      按目录和其中的书生成字典 dict.lib（与程序第一次打开字典时生成的完全相同），\n"
               "      程序随附它时就不必再生成。有书读不出时报告并以非零值退出，不写出文件。\n"
               "  qblib overrides-check <修订表.tsv> [--lists 词表,词表...]\n"
               "      检查修订表的每一行（五列：english、book、chinese、phonetic、reason；释义\n"
               "      最多 20 个 GBK 字节、有汉字、没有机械错误；音标是音标代码；有理由；同一\n"
               "      本书不重复）；给出词表时还检查每个词在所指的书（book 为空时在任一词表）中。\n"
               "\n"
               "选项：\n"
               "  --variant N   打乱方式（默认 %1；奇偶决定位置对，须与目录一致）\n"
               "  --version V   版本号（默认 %2）\n"
               "  --strict      有任何词条无法收录就失败，不写文件\n"
               "  --verbose     也列出音标留空和释义缩短的词条\n"
               "\n"
               "词表：UTF-8 的 TSV（第一行含制表符）或 CSV，第一行是列名：english 与 chinese\n"
               "必须有；音标取 uk、us 两列（IPA），或 phonetic 列（现成的音标代码）。\n"
               "空行忽略。编码错误、缺列、空文件或没有一个可收录的词条时报告文件、行号\n"
               "和原因，以非零值退出，不写出任何文件；文件总是写完整后才替换旧文件。\n"
               "\n")
               .arg(DefaultScrambleVariant)
               .arg(versionText(DefaultVersion)) +
           wordconvert::rulesText();
}

} // namespace

QString catalogueVersionText(float version)
{
    return versionText(version);
}

QString BuildReport::summary(const QString &fileName) const
{
    // Skip reasons appear in parentheses as kind-and-count pairs, in skipReasons' own iteration
    // order. The parentheses are left out when nothing was skipped.
    QString reasons;
    for (auto it = skipReasons.constBegin(); it != skipReasons.constEnd(); ++it)
        reasons += (reasons.isEmpty() ? QString() : QStringLiteral("，")) + it.key() + QLatin1Char(' ') +
                   QString::number(it.value());
    return QStringLiteral("%1：读入 %2 词，收录 %3，跳过 %4%5，音标留空 %6，音标取自美音 %7，短语音标由单词拼成 %8，"
                          "单词音标取自同词的其他词条 %9，释义缩短 %10，释义取自其他词表 %11，按修订表改动 %12，"
                          "音标改用其他词表的 %13，音标由 eSpeak NG 生成 %14，虚词改用强读式 %15，美音音标 %16，"
                          "过去式加注 %17")
        .arg(fileName)
        .arg(read)
        .arg(kept)
        .arg(skippedCount())
        .arg(reasons.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reasons))
        .arg(blankPhonetic)
        .arg(fromUs)
        .arg(composed)
        .arg(borrowed)
        .arg(shortened)
        .arg(lentMeaning)
        .arg(overridden)
        .arg(phoneticFromOthers)
        .arg(machineMade)
        .arg(strongForms)
        .arg(americanPhonetic)
        .arg(pastNotes);
}

bool readWordList(const QString &path, WordList *list, QString *error)
{
    // The list is reset before the file is read, so a failure leaves it empty. The message tells a
    // missing file from one that could not be read.
    list->fileName = QFileInfo(path).fileName();
    list->hasPhoneticCode = false;
    list->entries.clear();
    QByteArray bytes;
    FileError why;
    if (!QFileInfo::exists(path) || !readWholeFile(path, &bytes, &why)) {
        *error = QStringLiteral("%1：无法读取（%2）")
                     .arg(path, why.isError() ? why.causeText() : QStringLiteral("文件不存在"));
        return false;
    }
    return parseWordList(bytes, path, list, error);
}

bool parseWordList(QByteArray bytes, const QString &name, WordList *list, QString *error)
{
    // A leading UTF-8 byte-order mark is dropped. The first line names the columns, and a tab in
    // it makes the whole file TSV, otherwise CSV. A line that is not valid UTF-8, has an unclosed
    // quote or has too few fields fails the whole file, with its 1-based line number; blank lines
    // are skipped.
    list->fileName = QFileInfo(name).fileName();
    list->hasPhoneticCode = false;
    list->entries.clear();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty()) {
        *error = QStringLiteral("%1：文件是空的").arg(name);
        return false;
    }
    // Lines are split on LF. A CR left at the end of a line is removed after decoding, so CRLF
    // files read the same.
    const QList<QByteArray> lines = bytes.split('\n');
    QString headerLine;
    if (!decodeUtf8(lines.first(), &headerLine)) {
        *error = QStringLiteral("%1:1：不是有效的 UTF-8 文本").arg(name);
        return false;
    }
    if (headerLine.endsWith(QLatin1Char('\r')))
        headerLine.chop(1);
    const bool tsv = headerLine.contains(QLatin1Char('\t'));
    auto split = [tsv](const QString &line, QStringList *fields) {
        if (tsv) {
            *fields = line.split(QLatin1Char('\t'));
            return true;
        }
        return splitCsv(line, fields);
    };
    QStringList columns;
    split(headerLine, &columns);
    // Column names are trimmed and lowered, so English and " CHINESE " both match. If a name is
    // repeated, indexOf picks the first such column.
    for (QString &c : columns)
        c = c.trimmed().toLower();
    const int english = int(columns.indexOf(QStringLiteral("english")));
    const int chinese = int(columns.indexOf(QStringLiteral("chinese")));
    const int uk = int(columns.indexOf(QStringLiteral("uk")));
    const int us = int(columns.indexOf(QStringLiteral("us")));
    const int phonetic = int(columns.indexOf(QStringLiteral("phonetic")));
    QStringList missing;
    if (english < 0)
        missing << QStringLiteral("english");
    if (chinese < 0)
        missing << QStringLiteral("chinese");
    if (!missing.isEmpty()) {
        *error =
            QStringLiteral("%1:1：第一行应是列名，缺少 %2 列（english、chinese 必须有，另可有 uk、us 或 phonetic）")
                .arg(name, missing.join(QStringLiteral("、")));
        return false;
    }
    // Ready codes are used only with a phonetic column and neither uk nor us. If both kinds are
    // present, the uk and us columns are used.
    list->hasPhoneticCode = phonetic >= 0 && uk < 0 && us < 0;
    // A line needs enough fields to reach both required columns; optional columns past its end
    // read as empty. For example, the header english,uk,chinese gives needed 3, so cat,kæt fails,
    // while with english,chinese,uk the line cat,猫 passes.
    const int needed = qMax(english, chinese) + 1;

    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line;
        if (!decodeUtf8(lines.at(i), &line)) {
            *error = QStringLiteral("%1:%2：不是有效的 UTF-8 文本").arg(name).arg(lineNo);
            return false;
        }
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList fields;
        if (!split(line, &fields)) {
            *error = QStringLiteral("%1:%2：引号没有结束").arg(name).arg(lineNo);
            return false;
        }
        if (fields.size() < needed) {
            *error = QStringLiteral("%1:%2：只有 %3 列，至少应有 %4 列（%5）")
                         .arg(name)
                         .arg(lineNo)
                         .arg(fields.size())
                         .arg(needed)
                         .arg(columns.mid(0, needed).join(QStringLiteral("、")));
            return false;
        }
        WordListEntry e;
        e.line = lineNo;
        e.english = at(fields, english);
        e.chinese = at(fields, chinese);
        e.uk = at(fields, uk);
        e.us = at(fields, us);
        e.phonetic = at(fields, phonetic);
        list->entries.append(e);
    }
    // A header with no entries after it is an error too.
    if (list->entries.isEmpty()) {
        *error = QStringLiteral("%1：除列名外没有词条").arg(name);
        return false;
    }
    return true;
}

const Override *OverrideTable::find(const QString &english, const QString &book) const
{
    // An entry for exactly this book is returned at once. Otherwise the last all-books entry
    // (empty book) for the word is returned, or null. When book is empty, the first all-books
    // entry already matches exactly.
    const Override *general = nullptr;
    for (const Override &o : entries) {
        if (o.english != english)
            continue;
        if (o.book == book)
            return &o;
        if (o.book.isEmpty())
            general = &o;
    }
    return general;
}

bool readOverrides(const QString &path, OverrideTable *table, QStringList *problems)
{
    // Reads a five-column TSV of reviewed meanings and codes. A line with problems is reported but
    // still added, unless its column count is wrong. The result is true only when this call added
    // no problem, so a caller can print the problems and stop.
    table->fileName = QFileInfo(path).fileName();
    table->entries.clear();
    // problems may already hold messages; only the ones added by this call decide the result.
    const int before = int(problems->size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems->append(QStringLiteral("%1：无法打开（%2）").arg(path, f.errorString()));
        return false;
    }
    QString text;
    if (!decodeUtf8(f.readAll(), &text)) {
        problems->append(QStringLiteral("%1：不是有效的 UTF-8 文本").arg(path));
        return false;
    }
    // The byte-order mark is removed here after decoding, as a character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header must be exactly these five names in this order, ignoring case and edge blanks.
    QStringList columns = lines.value(0).trimmed().split(QLatin1Char('\t'));
    for (QString &c : columns)
        c = c.trimmed().toLower();
    const QStringList wanted{"english", "book", "chinese", "phonetic", "reason"};
    if (columns != wanted) {
        problems->append(
            QStringLiteral("%1:1：第一行应是列名 english、book、chinese、phonetic、reason（以制表符分隔）").arg(path));
        return false;
    }
    // A book name is lower-case letters, digits, _ and -, the form of a list file's base name.
    static const QRegularExpression bookName(QStringLiteral("^[a-z0-9_-]+$"));
    QHash<QString, int> seen;
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines and lines starting with # are ignored, but they still count toward later
        // line numbers.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int lineNo = i + 1;
        const auto problem = [&](const QString &why) {
            problems->append(QStringLiteral("%1:%2：%3").arg(path).arg(lineNo).arg(why));
        };
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != wanted.size()) {
            problem(
                QStringLiteral("有 %1 列，应有 5 列（english、book、chinese、phonetic、reason）").arg(fields.size()));
            continue;
        }
        Override o;
        o.line = lineNo;
        o.english = fields.at(0).trimmed();
        o.book = fields.at(1).trimmed();
        o.chinese = fields.at(2).trimmed();
        o.phonetic = fields.at(3).trimmed();
        o.reason = fields.at(4).trimmed();
        const wordconvert::EnglishResult en = wordconvert::convertEnglish(o.english);
        // The english column must already be in the form convertEnglish produces, so lookups by a
        // converted headword find the line. If the text converts to something different, the
        // problem named is surplus blanks.
        if (en.text.isEmpty() || en.text != o.english)
            problem(QStringLiteral("英文“%1”不能作词条：%2")
                        .arg(o.english, en.problem.isEmpty() ? QStringLiteral("应去掉多余空格") : en.problem));
        if (!o.book.isEmpty() && !bookName.match(o.book).hasMatch())
            problem(QStringLiteral("书“%1”应是词表文件名（不带 .tsv，如 junior），或留空表示所有书").arg(o.book));
        if (o.chinese.isEmpty() && o.phonetic.isEmpty())
            problem(QStringLiteral("“%1”的释义和音标都是空的").arg(o.english));
        if (!o.chinese.isEmpty()) {
            // A meaning must fit the record's field in GBK; the message tells an unencodable
            // character from a meaning that is too long.
            const gbk::Fit fit = gbk::fit(o.chinese, wordconvert::FieldBytes);
            if (fit == gbk::Fit::NotRepresentable)
                problem(QStringLiteral("释义“%1”含有 GBK 无法表示的字符").arg(o.chinese));
            else if (fit == gbk::Fit::TooLong)
                problem(QStringLiteral("释义“%1”有 %2 字节，超过 %3 字节")
                            .arg(o.chinese)
                            .arg(gbk::length(o.chinese))
                            .arg(wordconvert::FieldBytes));
            if (!wordconvert::hasChinese(o.chinese))
                problem(QStringLiteral("释义“%1”中没有汉字").arg(o.chinese));
            for (const QString &finding : wordconvert::meaningFindings(o.chinese))
                problem(QStringLiteral("释义“%1”：%2").arg(o.chinese, finding));
        }
        // A code goes through three phonetic checks in turn, and only the first failure is
        // reported.
        if (!o.phonetic.isEmpty()) {
            const wordconvert::PhoneticResult ph = wordconvert::checkPhoneticCode(o.phonetic);
            if (ph.code.isEmpty())
                problem(ph.note);
            else if (const QString why = wordconvert::codeSchemeProblem(ph.code); !why.isEmpty())
                problem(why);
            else if (const QString american = wordconvert::americanCodeProblem(ph.code); !american.isEmpty())
                problem(american);
        }
        if (o.reason.isEmpty())
            problem(QStringLiteral("“%1”没有写理由").arg(o.english));
        // Duplicates are judged per word and book, so a word may have one all-books line and one
        // line for each book.
        const QString key = o.english + QLatin1Char('\t') + o.book;
        if (seen.contains(key))
            problem(QStringLiteral("“%1”%2已在第 %3 行修订过")
                        .arg(o.english, o.book.isEmpty() ? QString() : QStringLiteral("（%1）").arg(o.book))
                        .arg(seen.value(key)));
        // The latest line is remembered, so a third repeat names the second.
        seen.insert(key, lineNo);
        table->entries.append(o);
    }
    return problems->size() == before;
}

namespace {

bool allCapitals(const QString &word)
{
    // True for a word with no lower-case letter and at least two letters: AD and U.S. qualify,
    // while I, A and Ad do not.
    int letters = 0;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        letters += c.isLetter() ? 1 : 0;
    }
    return letters >= 2;
}

// Transcriptions and meanings that entries lend each other: a word's entries
// in the list being built come first, then those of the lexicon lists, in
// their order. A word is looked up as written, then in lower case (Monday,
// monday), except an abbreviation in capitals (AD is not ad).
class Lender
{
public:
    Lender(const WordList &list, const QList<WordList> &lexicon, const OverrideTable &overrides) : overrides_(overrides)
    {
        // The list being built is added first, so indices below ownCount_ are its own entries and
        // the rest come from the lexicon lists in order. Each Item points into one of the given
        // WordLists, so those lists must outlive the Lender.
        add(list);
        for (const WordList &other : lexicon)
            add(other);
        ownCount_ = int(list.entries.size());
    }

    // The converted transcription of entry index of the list being built.
    wordconvert::PhoneticResult phonetic(qsizetype index) { return convert(int(index)); }

    // The word's British code from the list's other entries and the lexicon
    // lists: none taken from an American column or that looks American.
    QString code(const QString &word, bool othersOnly = false)
    {
        // With othersOnly, entries from the same book as the first entry (the list being built)
        // are passed over.
        const auto british = [&](int i) {
            if (othersOnly && entries_.at(i).book == entries_.first().book)
                return QString();
            const wordconvert::PhoneticResult r = convert(i);
            // A code from a us column, or one that looks American, is never lent.
            return r.fromUs || !wordconvert::americanCodeProblem(r.code).isEmpty() ? QString() : r.code;
        };
        for (int i : exact_.value(word))
            if (const QString c = british(i); !c.isEmpty())
                return c;
        // An all-capitals word gets exact matches only, so AD never borrows ad's transcription.
        if (allCapitals(word))
            return {};
        for (int i : lowered_.value(word.toLower()))
            if (const QString c = british(i); !c.isEmpty())
                return c;
        return {};
    }

    // True when a reviewed transcription is given for entry index.
    bool phoneticOverridden(qsizetype index) const
    {
        const Item &item = entries_.at(int(index));
        // Looked up by the entry's simplified English and its list's base name, the same key
        // convert uses.
        const Override *o = overrides_.find(item.entry->english.simplified(), item.book);
        return o && !o->phonetic.isEmpty();
    }

    // Every gloss the lists give the word, as written.
    QStringList glosses(const QString &english) const
    {
        // The raw meanings of every entry spelled exactly so, the own list included, in list
        // order.
        QStringList out;
        for (int i : exact_.value(english))
            out << entries_.at(i).entry->chinese;
        return out;
    }

    QString meaning(const QString &english)
    {
        // Returns the first lexicon meaning that convertChinese can keep for the word. The own
        // list's entries are skipped, since buildBook asks only after the word's own meaning came
        // out empty.
        for (int i : exact_.value(english)) {
            if (i < ownCount_)
                continue;
            const wordconvert::ChineseResult zh =
                wordconvert::convertChinese(entries_.at(i).entry->chinese, options(english));
            if (!zh.text.isEmpty())
                return zh.text;
        }
        return {};
    }

    // The word's main part of speech: the one most of its lists put first,
    // each different gloss one vote; on a tie a function word's part of
    // speech, then the noun, then the verb (a learner meets "doctor" as 医生
    // before 修理).
    wordconvert::ChineseOptions options(const QString &english)
    {
        // Results are cached per word, because optionsFor calls this for every entry.
        if (auto it = options_.constFind(english); it != options_.constEnd())
            return *it;
        QSet<QString> glosses;
        QHash<QString, int> votes;
        for (int i : exact_.value(english)) {
            // Meanings are compared simplified, so two lists with the same gloss give a single
            // vote.
            const QString gloss = entries_.at(i).entry->chinese.simplified();
            if (glosses.contains(gloss))
                continue;
            glosses.insert(gloss);
            const QStringList parts = wordconvert::partsOfSpeech(gloss, english);
            if (!parts.isEmpty() && !parts.first().isEmpty())
                votes[parts.first()]++;
        }
        // For example, votes of n 2 and v 2 pick n by rank; n 1 and pron 1 pick pron; v 3 and n 2
        // pick v. A part of speech not in this list ranks after all the listed ones.
        static const QStringList tieOrder{"pron", "prep", "conj", "art", "aux", "num", "n", "v", "adj", "adv"};
        auto rank = [](const QString &pos) {
            const qsizetype r = tieOrder.indexOf(pos);
            return r < 0 ? tieOrder.size() : r;
        };
        wordconvert::ChineseOptions o;
        o.english = english;
        // The first part seen is taken. It is then replaced by any part with more votes, or with
        // equal votes and a better rank.
        for (auto it = votes.constBegin(); it != votes.constEnd(); ++it) {
            if (o.mainPos.isEmpty() || it.value() > votes.value(o.mainPos) ||
                (it.value() == votes.value(o.mainPos) && rank(it.key()) < rank(o.mainPos)))
                o.mainPos = it.key();
        }
        options_.insert(english, o);
        return o;
    }

    // The options for one gloss of the word in the list being built: what
    // the other lists give, and the main meaning they agree on.
    wordconvert::ChineseOptions optionsFor(const QString &english, const QString &gloss)
    {
        // Starts from the word's cached options and adds what depends on this particular gloss.
        wordconvert::ChineseOptions o = options(english);
        const QString own = gloss.simplified();
        const QString book = entries_.first().book;
        QSet<QString> sameBooks;
        QStringList others;
        for (int i : exact_.value(english)) {
            const QString g = entries_.at(i).entry->chinese.simplified();
            // sameBooks collects the books that give exactly this gloss. others collects distinct
            // different glosses from books other than the one being built.
            if (g == own)
                sameBooks.insert(entries_.at(i).book);
            else if (entries_.at(i).book != book && !others.contains(g))
                others << g;
        }
        // The gloss counts as shared when at least two books give it, the own book included when
        // its entry has it.
        o.sharedGloss = sameBooks.size() > 1;
        for (const QString &g : others)
            for (const QString &p : wordconvert::partsOfSpeech(g, english))
                if (!p.isEmpty() && !o.othersPos.contains(p))
                    o.othersPos << p;
        // A lead meaning is sought only when there is a main part of speech and at least two other
        // glosses.
        if (o.mainPos.isEmpty() || others.size() < 2)
            return o;
        // Each other gloss's first meaning of the main part of speech; the
        // one most of them share a character with, when most do.
        QStringList firsts, marks;
        for (const QString &g : others) {
            QString mark;
            const QString f = wordconvert::firstMeaning(g, english, o.mainPos, &mark);
            if (!f.isEmpty()) {
                firsts << f;
                marks << mark;
            }
        }
        // Each first meaning scores how many first meanings it shares a character with; the top
        // score wins, and a tie goes to the shorter one. With three firsts scoring 2, 2 and 1, the
        // shorter of the first two wins, and 2 × 2 > 3 makes it the lead. A top score of 1, or of
        // half the count or less, sets no lead.
        int best = -1, bestAgree = 0;
        for (int k = 0; k < firsts.size(); ++k) {
            int agree = 0;
            for (const QString &f : firsts)
                agree += wordconvert::shareCharacter(firsts[k], f) ? 1 : 0;
            if (agree > bestAgree || (agree == bestAgree && best >= 0 && firsts[k].size() < firsts[best].size())) {
                best = k;
                bestAgree = agree;
            }
        }
        if (best >= 0 && bestAgree >= 2 && bestAgree * 2 > firsts.size()) {
            o.leadMeaning = firsts[best];
            o.leadPos = marks[best];
        }
        return o;
    }

private:
    struct Item
    {
        // Points into a WordList given to the constructor. hasCode copies that list's
        // hasPhoneticCode, and book is its base file name.
        const WordListEntry *entry;
        bool hasCode;
        QString book;
    };

    void add(const WordList &list)
    {
        for (const WordListEntry &e : list.entries) {
            // Keys are simplified, so extra inner blanks do not split one headword into two.
            const QString key = e.english.simplified();
            const int i = int(entries_.size());
            entries_.append({&e, list.hasPhoneticCode, QFileInfo(list.fileName).completeBaseName()});
            exact_[key].append(i);
            // All-capitals keys stay out of the lower-case index, so a lookup of ad never finds AD
            // either.
            if (!allCapitals(key))
                lowered_[key.toLower()].append(i);
        }
    }

    wordconvert::PhoneticResult convert(int i)
    {
        // Results are cached by index. An override's code takes the place of the entry's own
        // columns and is cached as well, so a lent transcription is always the reviewed one.
        auto it = converted_.find(i);
        if (it == converted_.end()) {
            const Item &item = entries_.at(i);
            // A reviewed transcription wins, also where it is lent.
            const Override *o = overrides_.find(item.entry->english.simplified(), item.book);
            if (o && !o->phonetic.isEmpty()) {
                wordconvert::PhoneticResult r;
                r.code = o->phonetic;
                return *converted_.insert(i, r);
            }
            // A list of ready codes is checked as written; otherwise the uk and us columns are
            // converted.
            it = converted_.insert(i, item.hasCode ? wordconvert::checkPhoneticCode(item.entry->phonetic)
                                                   : wordconvert::convertPhonetic(item.entry->uk, item.entry->us));
        }
        return *it;
    }

    // The table is held by reference and must outlive the Lender.
    const OverrideTable &overrides_;
    QList<Item> entries_;
    int ownCount_ = 0;
    QHash<QString, QList<int>> exact_;
    QHash<QString, QList<int>> lowered_;
    QHash<int, wordconvert::PhoneticResult> converted_;
    QHash<QString, wordconvert::ChineseOptions> options_;
};

} // namespace

bool buildBook(const WordList &list, const BookOptions &options, LibraryFile *library, BuildReport *report,
               QString *error)
{
    *report = BuildReport();
    // Turns each entry into a record, in list order. The English is normalised and deduplicated,
    // and the meaning is converted with the lender's options or replaced by an override or a lent
    // meaning. The transcription then goes through a fixed order of fallbacks. report is reset
    // first and counts each step; on any failure library holds no words and error says why.
    library->words.clear();
    // The title must be 1 to 40 GBK bytes; an all-blank title fails.
    if (options.title.trimmed().isEmpty() || !gbk::fits(options.title, Text40::Width)) {
        *error = QStringLiteral("书名“%1”应为 1 到 40 个 GBK 字节").arg(options.title);
        return false;
    }
    Lender lender(list, options.lexicon, options.overrides);
    const QString book = QFileInfo(list.fileName).completeBaseName();
    // A list that writes no part of speech (the primary book's) shows none:
    // a line of the override table for every book, or a meaning lent by
    // another list, loses its marks there.
    const bool unmarked = std::none_of(list.entries.cbegin(), list.entries.cend(), [](const WordListEntry &e) {
        const QStringList parts = wordconvert::partsOfSpeech(e.chinese, e.english);
        return std::any_of(parts.cbegin(), parts.cend(), [](const QString &p) { return !p.isEmpty(); });
    });
    // Maps converted English to the line where it was first kept, so a later repeat is skipped
    // with that line's number.
    QHash<QString, int> seen;
    for (qsizetype index = 0; index < list.entries.size(); ++index) {
        const WordListEntry &e = list.entries.at(index);
        ++report->read;
        const QString where = QStringLiteral("%1:%2").arg(list.fileName).arg(e.line);
        // Each skip is counted under its kind, adds a message and records the line; the entry then
        // produces no record.
        const auto skip = [&](const QString &kind, const QString &why) {
            report->skipReasons[kind]++;
            report->skipped << QStringLiteral("%1：跳过：%2").arg(where, why);
            report->skippedLines.insert(e.line, why);
        };
        const wordconvert::EnglishResult en = wordconvert::convertEnglish(e.english);
        if (en.text.isEmpty()) {
            skip(QStringLiteral("英文无法收录"), en.problem);
            continue;
        }
        if (seen.contains(en.text)) {
            skip(QStringLiteral("重复"), QStringLiteral("“%1”与第 %2 行重复").arg(en.text).arg(seen.value(en.text)));
            continue;
        }
        wordconvert::ChineseResult zh = wordconvert::convertChinese(e.chinese, lender.optionsFor(en.text, e.chinese));
        bool meaningLent = false;
        const Override *override = options.overrides.find(en.text, book);
        bool meaningOverridden = false;
        // An override meaning replaces the converted one even when they are identical; it is
        // counted and noted only when they differ. In an unmarked list an all-books override loses
        // its marks, while a book's own override is used as written.
        if (override && !override->chinese.isEmpty()) {
            const QString meaning = unmarked && override->book.isEmpty()
                                        ? wordconvert::unmarkedMeaning(override->chinese)
                                        : override->chinese;
            if (zh.text != meaning) {
                ++report->overridden;
                meaningOverridden = true;
                report->notes << QStringLiteral("%1：“%2”释义“%3”按修订表第 %4 行改为“%5”")
                                     .arg(where, en.text, zh.text)
                                     .arg(override->line)
                                     .arg(meaning);
            }
            zh.text = meaning;
            // shortened is cleared because the replacement was not cut from this entry's meaning.
            zh.shortened = false;
        } else if (zh.text.isEmpty()) {
            // A lexicon meaning is borrowed only when the own meaning cannot be kept; if there is
            // none, the entry is skipped.
            const QString lent =
                unmarked ? wordconvert::unmarkedMeaning(lender.meaning(en.text)) : lender.meaning(en.text);
            if (lent.isEmpty()) {
                skip(QStringLiteral("释义无法收录"), QStringLiteral("“%1”%2").arg(en.text, zh.problem));
                continue;
            }
            report->notes << QStringLiteral("%1：“%2”%3，取其他词表的释义“%4”").arg(where, en.text, zh.problem, lent);
            zh.text = lent;
            zh.shortened = false;
            meaningLent = true;
        }
        // A past form in a book without marks shows its verb's meaning with
        // the note （过去式） (ate 吃（过去式）), as the primary book writes it;
        // an adjective's meaning (tired 疲倦的) is none.
        if (unmarked && !zh.text.section(QStringLiteral("；"), 0, 0).endsWith(QChar(0x7684))) {
            // Each candidate base is tried until one has a gloss whose verb meaning (or, for a
            // gloss with no part of speech, the whole gloss) shares a character with this entry's
            // first meaning. The loop stops at that base, so the note is added at most once.
            for (const QString &base : wordconvert::pastFormBases(en.text)) {
                const QStringList baseGlosses = lender.glosses(base);
                const QString first = zh.text.section(QStringLiteral("；"), 0, 0);
                const bool verbMeaning = std::any_of(baseGlosses.cbegin(), baseGlosses.cend(), [&](const QString &g) {
                    return wordconvert::shareCharacter(
                        first, wordconvert::firstMeaning(g, base, QStringLiteral("v")) +
                                   (wordconvert::partsOfSpeech(g, base).value(0).isEmpty() ? g : QString()));
                });
                if (!verbMeaning)
                    continue;
                if (const QString noted = wordconvert::withPastNote(zh.text); noted != zh.text) {
                    ++report->pastNotes;
                    report->notes << QStringLiteral("%1：“%2”是 %3 的过去式：%4").arg(where, en.text, base, noted);
                    zh.text = noted;
                }
                break;
            }
        }
        // The entry's own transcription, or the override's code when the entry is reviewed.
        wordconvert::PhoneticResult ph = lender.phonetic(index);
        // What the list's own columns give when nothing British is found: an
        // American column's code that does not look American.
        wordconvert::PhoneticResult lastResort;
        const bool reviewed = lender.phoneticOverridden(index);
        // An unreviewed code that came from the us column or looks American is dropped. A us code
        // that does not look American is kept aside as the last fallback.
        if (!reviewed && (ph.fromUs || !wordconvert::americanCodeProblem(ph.code).isEmpty())) {
            if (ph.fromUs && wordconvert::americanCodeProblem(ph.code).isEmpty())
                lastResort = ph;
            ph = {};
            ph.note = QStringLiteral("本词表只有美音");
        }
        // A list whose transcriptions are not the British ones (an American
        // "uk" column) takes the word's from the other lists where they have one.
        if (options.othersPhoneticsFirst && !reviewed) {
            // Only transcriptions from other books are taken here, and one is counted only when it
            // differs from what the list had.
            if (const QString lent = lender.code(en.text, true); !lent.isEmpty()) {
                if (lent != ph.code)
                    ++report->phoneticFromOthers;
                ph = {};
                ph.code = lent;
            }
        }
        // A function word in its strong (citation) form, as a learner looks it up.
        if (const QString strong = wordconvert::strongForm(en.text); !reviewed && !strong.isEmpty()) {
            // The strong form replaces anything lent above; it is counted only when it changes the
            // code.
            if (strong != ph.code)
                ++report->strongForms;
            ph = {};
            ph.code = strong;
        }
        // This only adds a note and a count, since ph already holds the override's code through
        // the lender. The list's own columns are recomputed so the note shows what the list said,
        // and an entry whose meaning and code are both overridden counts once.
        if (override && !override->phonetic.isEmpty()) {
            const wordconvert::PhoneticResult own = list.hasPhoneticCode ? wordconvert::checkPhoneticCode(e.phonetic)
                                                                         : wordconvert::convertPhonetic(e.uk, e.us);
            if (own.code != override->phonetic) {
                if (!meaningOverridden)
                    ++report->overridden;
                report->notes << QStringLiteral("%1：“%2”音标“%3”按修订表第 %4 行改为“%5”")
                                     .arg(where, en.text, own.code)
                                     .arg(override->line)
                                     .arg(override->phonetic);
            }
        }
        // Lending by word is done only for lists without ready codes; a list of ready codes keeps
        // its blanks.
        if (ph.code.isEmpty() && !list.hasPhoneticCode) {
            if (en.text.contains(QLatin1Char(' '))) {
                // A phrase without a transcription of its own: its words'
                // ones, when every word has one.
                QStringList parts;
                for (const QString &w : en.text.split(QLatin1Char(' ')))
                    parts << lender.code(w);
                const QString joined = parts.join(QLatin1Char('-'));
                // Each word must lend a code, and the hyphen-joined result must fit the field. For
                // ice cream, codes for ice and cream become one joined by -, while a missing code
                // for either word leaves the phrase blank.
                if (!parts.contains(QString()) && joined.size() <= wordconvert::FieldBytes) {
                    ph.code = joined;
                    ++report->composed;
                }
            } else {
                // A single word without one: the same word's elsewhere.
                ph.code = lender.code(en.text);
                if (!ph.code.isEmpty())
                    ++report->borrowed;
            }
        }
        // Where no list has a British one: the machine's, then the list's
        // own American column where it does not look American.
        if (ph.code.isEmpty() && !list.hasPhoneticCode && options.machineTranscription) {
            const wordconvert::PhoneticResult made =
                wordconvert::convertMachineIpa(options.machineTranscription(en.text));
            // A machine code is taken only when it does not look American.
            if (!made.code.isEmpty() && wordconvert::americanCodeProblem(made.code).isEmpty()) {
                ph = made;
                ++report->machineMade;
                report->notes << QStringLiteral("%1：“%2”音标由 eSpeak NG 生成：%3").arg(where, en.text, ph.code);
            }
        }
        // The us code kept aside is the last thing tried.
        if (ph.code.isEmpty() && !lastResort.code.isEmpty())
            ph = lastResort;
        // Any code that still looks American at this point, such as a reviewed one, is counted.
        if (!ph.code.isEmpty() && !wordconvert::americanCodeProblem(ph.code).isEmpty())
            ++report->americanPhonetic;
        if (meaningLent)
            ++report->lentMeaning;
        // Only kept entries are remembered, so a skipped entry's English can still be kept from a
        // later line.
        seen.insert(en.text, e.line);
        if (en.transliterated) {
            ++report->transliterated;
            report->notes << QStringLiteral("%1：英文写作“%2”").arg(where, en.text);
        }
        if (ph.code.isEmpty()) {
            ++report->blankPhonetic;
            report->notes << QStringLiteral("%1：“%2”音标留空：%3").arg(where, en.text, ph.note);
        } else if (ph.fromUs) {
            ++report->fromUs;
        }
        if (zh.shortened) {
            ++report->shortened;
            report->notes << QStringLiteral("%1：“%2”释义缩短为“%3”").arg(where, en.text, zh.text);
        }
        WordRecord plain;
        plain.English = en.text;
        plain.Phonetic = ph.code;
        plain.Chinese = zh.text;
        // Each record goes through UnscrambleWord with options.scrambleVariant before it is
        // stored.
        library->words.append(UnscrambleWord(plain, options.scrambleVariant));
        ++report->kept;
    }
    // Override lines for this book whose word was never kept are reported; all-books lines are
    // not.
    for (const Override &o : options.overrides.entries)
        if (o.book == book && !seen.contains(o.english))
            report->unusedOverrides << QStringLiteral("%1:%2：“%3”不在 %4 中，这一行没有用上")
                                           .arg(options.overrides.fileName)
                                           .arg(o.line)
                                           .arg(o.english, list.fileName);
    // With --strict, any skipped entry fails the build and discards every record.
    if (options.strict && report->skippedCount() > 0) {
        *error = QStringLiteral("%1：有 %2 个词条无法收录（--strict），未写出文件")
                     .arg(list.fileName)
                     .arg(report->skippedCount());
        library->words.clear();
        return false;
    }
    if (library->words.isEmpty()) {
        *error = QStringLiteral("%1：没有一个词条可以收录，未写出文件").arg(list.fileName);
        return false;
    }
    // The header is filled only on success, with the word count taken from the records kept.
    library->header = LibraryHeader();
    library->header.Signature = BookSignature;
    library->header.Version = options.version;
    library->header.Title = options.title.trimmed();
    library->header.WordCount = qint32(library->words.size());
    return true;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // With no arguments the help is printed and the exit code is 2. help, --help or -h as the
    // command exit 0, and so does --help or -h anywhere after the command, even in a value
    // position such as --title --help.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("help") ||
        arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        out << helpText();
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        out << helpText();
        return 0;
    }
    if (command == QLatin1String("build"))
        return cmdBuild(rest, out, err);
    if (command == QLatin1String("catalog"))
        return cmdCatalog(rest, out, err);
    if (command == QLatin1String("add"))
        return cmdAdd(rest, out, err);
    if (command == QLatin1String("export"))
        return cmdExport(rest, out, err);
    if (command == QLatin1String("check"))
        return cmdCheck(rest, out, err);
    if (command == QLatin1String("custom"))
        return cmdCustom(rest, out, err);
    if (command == QLatin1String("overrides-check"))
        return cmdOverridesCheck(rest, out, err);
    if (command == QLatin1String("dict"))
        return cmdDict(rest, out, err);
    if (command == QLatin1String("import"))
        return cmdImport(rest, out, err);
    // An unknown command exits 2, like a usage error.
    err << QStringLiteral("不认识的命令 %1；qblib --help 列出所有命令").arg(command) << '\n';
    return 2;
}

} // namespace qblib
