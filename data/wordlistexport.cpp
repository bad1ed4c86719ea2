/*
 * Turns a list of words into the bytes of a file: a CSV with a header line, CRLF line ends and a
 * leading UTF-8 byte order mark, or flash-card lines of English and Chinese split by a tab. Each
 * field goes through a small helper that keeps it in one field of its format.
 */
#include "wordlistexport.h"

namespace wordlistexport {

namespace {

QString csvField(const QString &text)
{
    // Kept bare only without comma, quote, newline or edge whitespace; otherwise quoted, so the
    // edge spaces of a phonetic survive.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    // Inner quotes are doubled, as CSV needs.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString tsvField(const QString &text)
{
    QString t = text.trimmed();
    // A tab inside a field would start an extra column when read back.
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace

QByteArray exportWords(const QList<WordRecord> &words, Format format)
{
    QString text;
    if (format == Format::Csv) {
        text = QStringLiteral("english,phonetic,chinese\r\n");
        for (const WordRecord &w : words)
            text += csvField(w.English.trimmed()) + QLatin1Char(',') + csvField(w.Phonetic.rtrimmed()) +
                    QLatin1Char(',') + csvField(w.Chinese.trimmed()) + QStringLiteral("\r\n");
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    for (const WordRecord &w : words)
        text += tsvField(w.English.trimmed()) + QLatin1Char('\t') + tsvField(w.Chinese.trimmed()) + QLatin1Char('\n');
    return text.toUtf8();
}

} // namespace wordlistexport
