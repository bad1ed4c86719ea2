/*
 * Reads a word-list file a user brings in: guesses its text encoding from byte order marks,
 * zero-byte patterns or a trial UTF-8 decode, decodes it and reports the first unreadable line.
 * The text is then cut into records by one of four separators, with CSV-style quoting for tab and
 * comma. detectLayout tries every separator on a sample, keeps the one giving the most lines the
 * same field count, and assigns the English, phonetic and Chinese columns from a header line or
 * from what the fields hold. rows applies that layout to the records, skipping the header and
 * rejoining extra fields into the last column where the separator can occur inside a meaning.
 */
#include "wordlistfile.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace wordlistfile {

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::Gb18030:
        return QStringLiteral("GBK/GB18030");
    }
    return {};
}

QList<Encoding> encodings()
{
    // The order in which the encodings are offered, UTF-8 first.
    return {Encoding::Utf8, Encoding::Gb18030, Encoding::Utf16LE, Encoding::Utf16BE};
}

namespace {

QStringDecoder decoderFor(Encoding encoding)
{
    // Stateless: each decoder starts fresh, with no state kept between decode calls.
    const auto flags = QStringConverter::Flag::Stateless;
    switch (encoding) {
    case Encoding::Utf8:
        return QStringDecoder(QStringConverter::Utf8, flags);
    case Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE, flags);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE, flags);
    case Encoding::Gb18030:
        // Qt has no enum value for GB18030, so it is asked for by name.
        return QStringDecoder("GB18030", flags);
    }
    return QStringDecoder(QStringConverter::Utf8, flags);
}

// Strips the byte order mark of the given encoding; GB18030 has no mark to strip.
QByteArray withoutBom(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    case Encoding::Utf16LE:
        return bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes;
    case Encoding::Utf16BE:
        return bytes.startsWith("\xFE\xFF") ? bytes.mid(2) : bytes;
    case Encoding::Gb18030:
        return bytes;
    }
    return bytes;
}

// A control character that no text file holds (tab, line ends and form feed
// are text).
bool strayControl(QChar c)
{
    const char16_t u = c.unicode();
    // U+FFFD is what the decoder puts in place of bytes it cannot read, so it counts as unreadable
    // too.
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F || u == 0xFFFD;
}

bool isCjk(QChar c)
{
    const char16_t u = c.unicode();
    // The CJK Unified Ideographs block and its Extension A.
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
}

bool hasCjk(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), isCjk);
}

// A transcription written between slashes or square brackets, such as /kæt/ or [kæt].
bool framed(const QString &s)
{
    const QString t = s.trimmed();
    return t.size() >= 2 && ((t.startsWith(QLatin1Char('/')) && t.endsWith(QLatin1Char('/'))) ||
                             (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))));
}

bool ipaLetters(const QString &s)
{
    // Letters found in IPA transcriptions of English but not in plain English words.
    static const QString symbols = QStringLiteral("æðθŋʃʒʌəɜɛɔɒɑɪʊɡɹˈˌːɚɝ");
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return symbols.contains(c); });
}

bool looksPhonetic(const QString &s)
{
    return framed(s) || (ipaLetters(s) && !hasCjk(s));
}

bool looksEnglish(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || hasCjk(t) || framed(t))
        return false;
    // Code points below 0x250 cover Latin up to Latin Extended-B, so IPA letters and other scripts
    // do not make a field English.
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter() && c.unicode() < 0x250; });
}

Column headerColumn(const QString &field)
{
    static const QHash<QString, Column> names{
        {QStringLiteral("english"), Column::English},   {QStringLiteral("单词"), Column::English},
        {QStringLiteral("英文"), Column::English},      {QStringLiteral("word"), Column::English},
        {QStringLiteral("phonetic"), Column::Phonetic}, {QStringLiteral("音标"), Column::Phonetic},
        {QStringLiteral("ipa"), Column::Phonetic},      {QStringLiteral("uk"), Column::Phonetic},
        {QStringLiteral("chinese"), Column::Chinese},   {QStringLiteral("释义"), Column::Chinese},
        {QStringLiteral("中文"), Column::Chinese},      {QStringLiteral("词义"), Column::Chinese},
        {QStringLiteral("meaning"), Column::Chinese},
    };
    // Header names match case-insensitively and ignoring edge spaces; an unknown name leaves the
    // column unused.
    return names.value(field.trimmed().toLower(), Column::Ignored);
}

} // namespace

Detected detectEncoding(const QByteArray &bytes)
{
    Detected d;
    // A byte order mark decides the encoding outright.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        d.encoding = Encoding::Utf8;
    else if (bytes.startsWith("\xFF\xFE"))
        d.encoding = Encoding::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        d.encoding = Encoding::Utf16BE;
    else {
        // UTF-16 without a mark: text of mostly Latin letters has a zero in
        // every other byte; Chinese text has none, so only a failed UTF-8
        // and GB18030 reading below leaves such a file binary.
        const qsizetype n = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
        // Only the first 4096 bytes are counted, rounded down to an even number so that every i +
        // 1 is in range.
        qsizetype zeroEven = 0, zeroOdd = 0;
        for (qsizetype i = 0; i < n; i += 2) {
            zeroEven += bytes.at(i) == 0;
            zeroOdd += bytes.at(i + 1) == 0;
        }
        // With n = 100 there are 50 byte pairs: little-endian needs at least 17 zero odd bytes (17
        // × 3 > 50) and at most 2 zero even bytes (2 × 20 < 50); big-endian is the mirror case.
        if (n > 0 && zeroOdd * 3 > n / 2 && zeroEven * 20 < n / 2)
            d.encoding = Encoding::Utf16LE;
        else if (n > 0 && zeroEven * 3 > n / 2 && zeroOdd * 20 < n / 2)
            d.encoding = Encoding::Utf16BE;
        else {
            QString text;
            int bad = 0;
            // Text that decodes as UTF-8 without error or stray control is taken as UTF-8;
            // anything else is tried as GB18030.
            d.encoding = decodeText(bytes, Encoding::Utf8, &text, &bad) ? Encoding::Utf8 : Encoding::Gb18030;
        }
    }
    QString text;
    int bad = 0;
    // Binary means even the chosen encoding does not read; the decoded text is discarded here.
    d.binary = !decodeText(bytes, d.encoding, &text, &bad);
    return d;
}

bool decodeText(const QByteArray &bytes, Encoding encoding, QString *text, int *badLine)
{
    // The mark is stripped before decoding so it does not become the first character of the text.
    const QByteArray body = withoutBom(bytes, encoding);
    QStringDecoder decoder = decoderFor(encoding);
    *text = decoder.decode(body);
    // An odd byte at the end of UTF-16 is left over, not an error to Qt.
    const bool odd = (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) && body.size() % 2 != 0;
    // Success needs a clean decode, no leftover odd byte and no stray control; badLine is then 0.
    if (!decoder.hasError() && !odd && std::none_of(text->cbegin(), text->cend(), strayControl)) {
        *badLine = 0;
        return true;
    }
    // The first line that does not read: decoded line by line for the
    // byte-oriented encodings, else where the first stray character lies.
    const auto stray = std::find_if(text->cbegin(), text->cend(), strayControl);
    *badLine = int(std::count(text->cbegin(), stray, QLatin1Char('\n'))) + 1;
    if (decoder.hasError() && (encoding == Encoding::Utf8 || encoding == Encoding::Gb18030)) {
        int line = 1;
        for (const QByteArray &l : body.split('\n')) {
            // A fresh decoder per line, so an error on one line does not mark the next.
            QStringDecoder d = decoderFor(encoding);
            const QString s = d.decode(l);
            if (d.hasError() || std::any_of(s.cbegin(), s.cend(), strayControl))
                break;
            ++line;
        }
        *badLine = line;
    }
    return false;
}

QList<Separator> separators()
{
    return {Separator::Tab, Separator::Comma, Separator::ChineseComma, Separator::Spaces};
}

QString separatorName(Separator separator)
{
    switch (separator) {
    case Separator::Tab:
        return QStringLiteral("制表符");
    case Separator::Comma:
        return QStringLiteral("逗号");
    case Separator::ChineseComma:
        return QStringLiteral("中文逗号");
    case Separator::Spaces:
        return QStringLiteral("两个以上空格");
    }
    return {};
}

QString columnName(Column column)
{
    switch (column) {
    case Column::English:
        return QStringLiteral("英文");
    case Column::Phonetic:
        return QStringLiteral("音标");
    case Column::Chinese:
        return QStringLiteral("中文");
    case Column::Ignored:
        return QStringLiteral("不用");
    }
    return {};
}

// Tab and comma use CSV-style quoting, where a quoted field may hold the separator and line ends;
// Chinese comma and spaces split each line plainly. Records of only blank fields are left out;
// each record keeps the line it starts on.
bool splitRecords(const QString &text, Separator separator, QList<Record> *records, QString *error)
{
    records->clear();
    int line = 1;
    if (separator == Separator::Tab || separator == Separator::Comma) {
        const QChar sep = separator == Separator::Tab ? QLatin1Char('\t') : QLatin1Char(',');
        Record record;
        record.line = 1;
        QString field;
        bool quoted = false;
        bool fieldStart = true;
        // Closes the current field and record; a record whose fields are all blank is dropped, and
        // the next starts with a fresh field.
        auto endRecord = [&] {
            record.fields << field;
            const bool blank = std::all_of(record.fields.cbegin(), record.fields.cend(),
                                           [](const QString &f) { return f.trimmed().isEmpty(); });
            if (!blank)
                records->append(record);
            record = Record();
            field.clear();
            fieldStart = true;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside a quoted field is one literal quote.
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    // A line end inside quotes still counts toward later line numbers, but becomes
                    // a space in the field.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    if (c != QLatin1Char('\r'))
                        field += c == QLatin1Char('\n') ? QLatin1Char(' ') : c;
                }
            } else if (c == QLatin1Char('"') && fieldStart) {
                quoted = true;
                fieldStart = false;
                field.clear();
            } else if (c == sep) {
                record.fields << field;
                field.clear();
                fieldStart = true;
            } else if (c == QLatin1Char('\n')) {
                endRecord();
                // The next record starts on the following line.
                record.line = ++line;
            } else if (c != QLatin1Char('\r')) {
                field += c;
                if (!c.isSpace())
                    fieldStart = false;
            }
        }
        if (quoted) {
            *error = QStringLiteral("第 %1 行：引号没有结束").arg(record.line);
            return false;
        }
        // The last line needs no line end; a blank one is dropped in endRecord.
        endRecord();
        return true;
    }
    // Two or more ASCII spaces, or any run of ideographic spaces (U+3000).
    static const QRegularExpression spaces(QStringLiteral("(?: {2,}|\\x{3000}+)"));
    for (QString l : text.split(QLatin1Char('\n'))) {
        const int at = line++;
        l.remove(QLatin1Char('\r'));
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        Record record;
        record.line = at;
        // U+FF0C is the full-width comma of Chinese text.
        record.fields = separator == Separator::Spaces ? l.split(spaces) : l.split(QChar(0xFF0C));
        records->append(record);
    }
    return true;
}

bool Layout::complete() const
{
    // Both English and Chinese must have a column; a phonetic column is optional.
    return columns.contains(Column::English) && columns.contains(Column::Chinese);
}

Layout detectLayout(const QString &text)
{
    // The separator, columns and header flag found for text; a text with no records leaves the
    // defaults.
    Layout layout;
    // The separator that gives most of the first lines the same number (two
    // or more) of fields; on a tie the earlier in separators() order.
    int bestScore = -1;
    int bestWidth = 0;
    QList<Record> best;
    for (Separator s : separators()) {
        QList<Record> records;
        QString error;
        // A quote cut off by the sample's end leaves the records before it.
        splitRecords(text.left(20000), s, &records, &error);
        records = records.mid(0, 51);
        QHash<int, int> counts;
        for (const Record &r : std::as_const(records))
            counts[int(r.fields.size())]++;
        int mode = 0, score = 0;
        // The mode is the field count, 2 or more, shared by most records; on a tie the smaller
        // count wins, so counts {2: 10, 3: 10} give a mode of 2 with a score of 10.
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            if (it.key() >= 2 && (it.value() > score || (it.value() == score && it.key() < mode))) {
                mode = it.key();
                score = it.value();
            }
        // A strict greater-than keeps the earlier separator on a tie.
        if (score > bestScore) {
            bestScore = score;
            bestWidth = mode;
            layout.separator = s;
            best = records;
        }
    }
    if (best.isEmpty())
        return layout;
    // As many columns as most lines have; a line with more keeps the rest
    // in its last column (a meaning that holds the separator itself).
    int width = bestWidth;
    // A width of 0 means no record split into two or more fields, so the widest record sets it; at
    // most 8 columns are kept.
    if (width == 0)
        for (const Record &r : std::as_const(best))
            width = qMax(width, int(r.fields.size()));
    width = qMin(width, 8);
    layout.columns = QList<Column>(width, Column::Ignored);

    // A header line names its columns.
    const QStringList &first = best.first().fields;
    QList<Column> named(width, Column::Ignored);
    for (int i = 0; i < qMin<int>(width, int(first.size())); ++i) {
        const Column c = headerColumn(first.at(i));
        // Each column kind goes to the first header field naming it; a repeated name is ignored.
        if (c != Column::Ignored && !named.contains(c))
            named[i] = c;
    }
    // The first line is a header only if it names both English and Chinese.
    if (named.contains(Column::English) && named.contains(Column::Chinese)) {
        layout.header = true;
        layout.columns = named;
        return layout;
    }
    // Else by what the columns hold: the most Chinese one is the meaning,
    // a transcription is framed or in IPA, the English one holds Latin words.
    QList<int> cjk(width, 0), phonetic(width, 0), english(width, 0);
    for (const Record &r : std::as_const(best))
        for (int i = 0; i < qMin<int>(width, int(r.fields.size())); ++i) {
            const QString &f = r.fields.at(i);
            cjk[i] += hasCjk(f);
            phonetic[i] += looksPhonetic(f);
            english[i] += looksEnglish(f);
        }
    const int lines = int(best.size());
    // A column is picked only if more than half the sampled lines score for it; among those the
    // highest score wins, the earlier one on a tie, and columns already assigned are skipped.
    const auto pick = [&](const QList<int> &score, Column column) {
        int at = -1;
        for (int i = 0; i < width; ++i)
            if (layout.columns.at(i) == Column::Ignored && score.at(i) * 2 > lines &&
                (at < 0 || score.at(i) > score.at(at)))
                at = i;
        if (at >= 0)
            layout.columns[at] = column;
    };
    // Chinese is assigned first, then phonetic, so neither can be taken by a later kind.
    pick(cjk, Column::Chinese);
    pick(phonetic, Column::Phonetic);
    // The English is the first Latin column left.
    for (int i = 0; i < width; ++i)
        if (layout.columns.at(i) == Column::Ignored && english.at(i) * 2 > lines) {
            layout.columns[i] = Column::English;
            break;
        }
    return layout;
}

// Applies a layout to records: the header record is skipped and each record becomes a row of
// trimmed fields, with its source line kept.
QList<Row> rows(const QList<Record> &records, const Layout &layout)
{
    QList<Row> out;
    // Only the Chinese comma and the spaces can also occur inside a meaning, so for them fields
    // beyond the width are rejoined; for tab and comma, quoting already keeps such fields whole
    // and any extra fields are dropped.
    const bool joinRest = layout.separator == Separator::ChineseComma || layout.separator == Separator::Spaces;
    const QString joiner = layout.separator == Separator::ChineseComma ? QStringLiteral("，") : QStringLiteral("  ");
    const int width = int(layout.columns.size());
    out.reserve(records.size());
    for (qsizetype k = layout.header ? 1 : 0; k < records.size(); ++k) {
        const Record &r = records.at(k);
        QStringList fields = r.fields;
        if (joinRest && width > 0 && fields.size() > width) {
            // With width 3 and 5 fields, fields 3 to 5 are rejoined into the third column with the
            // separator text restored.
            const QString rest = fields.mid(width - 1).join(joiner);
            fields = fields.mid(0, width - 1);
            fields << rest;
        }
        Row row;
        row.line = r.line;
        for (int i = 0; i < qMin<int>(width, int(fields.size())); ++i) {
            switch (layout.columns.at(i)) {
            case Column::English:
                row.english = fields.at(i).trimmed();
                break;
            case Column::Phonetic:
                row.phonetic = fields.at(i).trimmed();
                break;
            case Column::Chinese:
                row.chinese = fields.at(i).trimmed();
                break;
            case Column::Ignored:
                break;
            }
        }
        out.append(row);
    }
    return out;
}

bool phoneticsAreCode(const QList<Row> &rows)
{
    return std::all_of(rows.cbegin(), rows.cend(), [](const Row &r) {
        return !framed(r.phonetic) && std::all_of(r.phonetic.cbegin(), r.phonetic.cend(),
                                                  [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7E; });
    });
}

} // namespace wordlistfile
