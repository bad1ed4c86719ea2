/*
 * Turns the bytes of a word list into a preview of the book it would make, then adds that book to
 * a catalogue. previewImport stops at the first failing step: empty input, encoding (chosen or
 * detected), decoding, layout, records, rows. It then hands the rows to buildBook as a WordList.
 * Each row of the preview keeps its fields as read, together with either its skip reason from the
 * build report or the plain word built for it.
 */
#include "wordimport.h"

#include "data/fileio.h"
#include "data/fixedtext.h"

#include <QFileInfo>

namespace qblib {

using namespace wordlistfile;

// Only lines not added are listed, in file order.
QString ImportPreview::skippedText() const
{
    QString text;
    for (const ImportLine &l : lines)
        if (!l.added)
            text += QStringLiteral("第 %1 行：%2\n").arg(l.line).arg(l.reason);
    return text;
}

ImportPreview previewImport(const QByteArray &bytes, const QString &name, const ImportChoices &choices)
{
    ImportPreview p;
    p.name = name;
    // Input of only whitespace stops here, before encoding detection sees it.
    if (bytes.trimmed().isEmpty()) {
        p.error = QStringLiteral("文件是空的");
        return p;
    }
    const Detected detected = detectEncoding(bytes);
    p.encoding = choices.encoding.value_or(detected.encoding);
    // A chosen encoding skips the binary check, so decoding can be forced on bytes that detection
    // took for binary.
    if (!choices.encoding && detected.binary) {
        p.error = QStringLiteral("这不是文本文件（含有文字中不会有的字节），不能当作词表导入");
        return p;
    }
    QString text;
    int badLine = 0;
    if (!decodeText(bytes, p.encoding, &text, &badLine)) {
        p.error = QStringLiteral("第 %1 行不是有效的 %2 文本，请换一种编码").arg(badLine).arg(encodingName(p.encoding));
        return p;
    }
    p.layout = choices.layout.value_or(detectLayout(text));
    if (!p.layout.complete()) {
        p.error = QStringLiteral(
            "找不到英文和中文两列：每行应有英文和中文释义（可有音标），用制表符、逗号、中文逗号或两个以上空格分开");
        return p;
    }
    QList<Record> records;
    if (!splitRecords(text, p.layout.separator, &records, &p.error))
        return p;
    const QList<Row> rows = wordlistfile::rows(records, p.layout);
    if (rows.isEmpty()) {
        p.error = QStringLiteral("除列名外没有词条");
        return p;
    }

    // The same list the tool reads from a TSV: a transcription in the
    // program's code as it is, IPA to be converted.
    WordList list;
    list.fileName = QFileInfo(name).fileName();
    // phoneticsAreCode judges all rows at once: either every transcription is kept as code, or
    // every one goes to uk as IPA to be converted.
    list.hasPhoneticCode = phoneticsAreCode(rows);
    list.entries.reserve(rows.size());
    for (const Row &r : rows) {
        WordListEntry e;
        e.line = r.line;
        e.english = r.english;
        e.chinese = r.chinese;
        if (list.hasPhoneticCode)
            e.phonetic = r.phonetic;
        else
            e.uk = r.phonetic;
        list.entries.append(e);
    }
    BookOptions options;
    options.title = QStringLiteral("导入");
    LibraryFile library;
    QString error;
    const bool built = buildBook(list, options, &library, &p.report, &error);
    qsizetype next = 0;
    // With a header, records holds one extra record before the rows, so row i's fields are
    // records[i + 1].
    const qsizetype first = p.layout.header ? 1 : 0;
    p.lines.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ImportLine l;
        l.line = rows.at(i).line;
        l.fields = records.at(first + i).fields;
        l.row = rows.at(i);
        // A line in the skipped map gets its reason; any other line takes the next built word, so
        // words are matched to lines by order, not by content.
        if (const auto it = p.report.skippedLines.constFind(l.line); it != p.report.skippedLines.constEnd()) {
            l.reason = *it;
        } else if (built && next < library.words.size()) {
            l.added = true;
            // Library words come back scrambled with options.scrambleVariant; unscrambling keeps
            // the preview's words plain.
            l.word = UnscrambleWord(library.words.at(next++), options.scrambleVariant);
            p.words.append(l.word);
        }
        p.lines.append(l);
    }
    // Every line is still listed, with the reasons the report gave.
    if (!built)
        p.error = QStringLiteral("没有一个词条可以收录");
    return p;
}

ImportPreview previewImportFile(const QString &path, const ImportChoices &choices)
{
    QByteArray bytes;
    FileError why;
    // A path that is not a file leaves why unset, hence the fallback text.
    if (!QFileInfo(path).isFile() || !readWholeFile(path, &bytes, &why)) {
        ImportPreview p;
        p.name = QFileInfo(path).fileName();
        p.error = QStringLiteral("无法读取（%1）").arg(why.isError() ? why.causeText() : QStringLiteral("文件不存在"));
        return p;
    }
    return previewImport(bytes, path, choices);
}

QString titleProblem(const QString &title)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("请给这本书起个名字");
    // Example: 21 Chinese characters are 42 bytes, which is TooLong.
    switch (gbk::fit(title.trimmed(), Text40::Width)) {
    case gbk::Fit::Fits:
        return {};
    case gbk::Fit::NotRepresentable:
        return QStringLiteral("书名中有 GBK 无法表示的字符");
    case gbk::Fit::TooLong:
        return QStringLiteral("书名有 %1 个字节，最多 40 个字节（一个汉字两个字节）").arg(gbk::length(title.trimmed()));
    }
    return {};
}

AddBookResult importBook(const QString &folder, const QString &title, const ImportPreview &preview)
{
    // Only preview.words is used; title and ok() are not checked here.
    return addBookToCatalogue(folder, title, preview.words);
}

} // namespace qblib
