#pragma once

#include "qblib.h"

#include "data/bookadd.h"
#include "data/wordlistfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Importing a word list someone made (a teacher's spreadsheet, a text copied
// from a web page) as a new book. The program's 导入词表 window and
// `qblib import` both go through here: the file is read by wordlistfile, each
// line is judged by the same book builder as `qblib build` and `qblib add`,
// and the book is added as `qblib add` adds it.
namespace qblib {

struct ImportChoices
{
    std::optional<wordlistfile::Encoding> encoding; // else detected
    std::optional<wordlistfile::Layout> layout;     // else detected
};

struct ImportLine
{
    int line = 0;          // in the file, 1-based
    QStringList fields;    // as read
    wordlistfile::Row row; // its English, phonetic and Chinese as read
    bool added = false;
    QString reason;  // why it is skipped
    WordRecord word; // plain, as it will be stored (when added)
};

struct ImportPreview
{
    QString name; // the file, as messages name it
    wordlistfile::Encoding encoding = wordlistfile::Encoding::Utf8;
    wordlistfile::Layout layout;
    QString error; // why nothing can be imported (empty when something can)
    QList<ImportLine> lines;
    QList<WordRecord> words; // plain, in the file's order: the book
    BuildReport report;
    bool ok() const { return error.isEmpty(); }
    int added() const { return int(words.size()); }
    int skipped() const { return int(lines.size()) - added(); }
    // "第 12 行：…" for every skipped line, one a line.
    QString skippedText() const;
};

// Reads and judges a whole word list.
ImportPreview previewImport(const QByteArray &bytes, const QString &name, const ImportChoices &choices = {});
// The same for a file; a file that cannot be read is an error of the preview.
ImportPreview previewImportFile(const QString &path, const ImportChoices &choices = {});

// Why a title cannot be a book's title, or empty when it can (1 to 40 GBK bytes).
QString titleProblem(const QString &title);

// Adds the previewed book (ok(), at least one word) to the catalogue in folder.
AddBookResult importBook(const QString &folder, const QString &title, const ImportPreview &preview);

} // namespace qblib
