/*
 * Implements the import command and the result texts it shares with add. cmdImport reads its own
 * options, takes the title (by default the source's name), previews the word list through
 * previewImportFile, reports each line it skipped, and passes the preview to importBook.
 * addBuiltBook takes a LibraryFile that is already built and runs each record through
 * UnscrambleWord with the given variant before addBookToCatalogue gets the words. Both turn their
 * AddBookResult into text through addBookFailureText or successText and return 0 on success and 1
 * on failure. cmdImport also returns 2 on a usage error.
 */
#include "importcommand.h"

#include "wordimport.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qblib {

namespace {

// Words a failed write by the step that failed. A failed create means no file was written; any
// other step means the old file was left unchanged.
QString writeFailure(const FileError &why)
{
    return why.action == FileError::Action::Create
               ? QStringLiteral("%1：%2文件（%3），没有写出任何文件").arg(why.path, why.actionText(), why.causeText())
               : QStringLiteral("%1：%2文件（%3），原有文件未改动").arg(why.path, why.actionText(), why.causeText());
}

QString successText(const AddBookResult &r, const QString &title)
{
    return QStringLiteral("已加入 %1《%2》，%3 词；目录版本 %4 → %5，下次打开字典时会重新生成字典。")
        .arg(r.fileName, title.trimmed())
        .arg(r.wordCount)
        .arg(catalogueVersionText(r.oldVersion), catalogueVersionText(r.newVersion));
}

std::optional<wordlistfile::Encoding> encodingOption(const QString &value, bool *ok)
{
    // Case, edge blanks, hyphens and underscores are ignored, so UTF-16_LE becomes utf16le and
    // GB-2312 becomes gb2312.
    const QString v = value.trimmed().toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    *ok = true;
    if (v == QLatin1String("utf8"))
        return wordlistfile::Encoding::Utf8;
    // A bare utf16 with no byte order is read as little-endian.
    if (v == QLatin1String("utf16") || v == QLatin1String("utf16le"))
        return wordlistfile::Encoding::Utf16LE;
    if (v == QLatin1String("utf16be"))
        return wordlistfile::Encoding::Utf16BE;
    if (v == QLatin1String("gbk") || v == QLatin1String("gb18030") || v == QLatin1String("gb2312") ||
        v == QLatin1String("cp936"))
        return wordlistfile::Encoding::Gb18030;
    *ok = false;
    return std::nullopt;
}

} // namespace

QString addBookFailureText(const AddBookResult &r)
{
    switch (r.failure) {
    case AddBookResult::Failure::None:
        return {};
    case AddBookResult::Failure::InUse:
        return QStringLiteral("%1：文件正被另一个程序使用，没有改动任何文件，请稍后再试").arg(r.catalogPath);
    case AddBookResult::Failure::NoCatalogue:
        return QStringLiteral("%1：找不到或无法读取词库目录").arg(r.catalogPath);
    case AddBookResult::Failure::TooManyBooks:
        return QStringLiteral("%1：目录中的书数 %2 无法再增加").arg(r.catalogPath).arg(r.bookCount);
    case AddBookResult::Failure::NoFileName:
        return QStringLiteral("%1：已有 e%2.lib，没有更大的编号可用（e99.lib 是自定义疑难词库）")
            .arg(r.folder)
            .arg(r.lastNumber);
    case AddBookResult::Failure::BookWrite:
        return writeFailure(r.error);
    // bookLeftOver means the book file already written could not be removed either, so the user is
    // asked to delete bookPath.
    case AddBookResult::Failure::CatalogueWrite:
        return writeFailure(r.error) +
               (r.bookLeftOver ? QStringLiteral("；新写出的 %1 也无法删除，请手动删除").arg(r.bookPath) : QString());
    }
    return {};
}

// beforeSuccess runs only after a successful add and before the success line, so add can print its
// build report there. On failure that report is never printed.
int addBuiltBook(const QString &folder, const LibraryFile &library, qint32 variant, QTextStream &out, QTextStream &err,
                 const std::function<void()> &beforeSuccess)
{
    QList<WordRecord> words;
    words.reserve(library.words.size());
    for (const WordRecord &w : library.words)
        words.append(UnscrambleWord(w, variant));
    const QString title = library.header.Title.trimmed();
    const AddBookResult r = addBookToCatalogue(folder, title, words);
    if (!r.ok()) {
        err << addBookFailureText(r) << '\n';
        return 1;
    }
    beforeSuccess();
    out << successText(r, title) << '\n';
    return 0;
}

int cmdImport(const QStringList &in, QTextStream &out, QTextStream &err)
{
    const QString usage = QStringLiteral(
        "用法：qblib import <程序文件夹> <词表文件> [--title 标题] [--encoding utf-8|utf-16le|utf-16be|gbk]\n");
    QStringList positional;
    QString title, encoding;
    bool hasTitle = false, hasEncoding = false;
    // Options may appear anywhere among the positionals. A value option takes the next argument
    // whatever it looks like, so --title -x sets the title to -x, and a repeated option overwrites
    // the earlier value.
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QString &a = in.at(i);
        if (a == QLatin1String("--title") || a == QLatin1String("--encoding")) {
            if (i + 1 >= in.size()) {
                err << QStringLiteral("qblib import: 选项 %1 后面缺少值").arg(a) << '\n';
                return 2;
            }
            (a == QLatin1String("--title") ? title : encoding) = in.at(++i);
            (a == QLatin1String("--title") ? hasTitle : hasEncoding) = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            err << QStringLiteral("qblib import: 不认识的选项 %1").arg(a) << '\n';
            return 2;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        err << usage;
        return 2;
    }
    ImportChoices choices;
    if (hasEncoding) {
        bool ok = false;
        choices.encoding = encodingOption(encoding, &ok);
        if (!ok) {
            err << QStringLiteral("qblib import: 不认识的编码 %1（可用 utf-8、utf-16le、utf-16be、gbk）").arg(encoding)
                << '\n';
            return 2;
        }
    }
    const QString source = positional.at(1);
    // Without --title, the file name without its last suffix is used: Unit 3.words.txt gives Unit
    // 3.words.
    if (!hasTitle)
        title = QFileInfo(source).completeBaseName();
    if (const QString why = titleProblem(title); !why.isEmpty()) {
        err << QStringLiteral("书名“%1”：%2").arg(title, why) << '\n';
        return 1;
    }
    const ImportPreview preview = previewImportFile(source, choices);
    const QString name = QFileInfo(source).fileName();
    // Each line the preview did not add is listed before success or failure is decided.
    for (const ImportLine &l : preview.lines)
        if (!l.added)
            err << QStringLiteral("%1:%2：跳过：%3").arg(name).arg(l.line).arg(l.reason) << '\n';
    if (!preview.ok()) {
        err << QStringLiteral("%1：%2，没有导入任何词").arg(source, preview.error) << '\n';
        return 1;
    }
    out << QStringLiteral("%1：编码 %2，分隔符 %3，%4")
               .arg(name, wordlistfile::encodingName(preview.encoding),
                    wordlistfile::separatorName(preview.layout.separator),
                    preview.layout.header ? QStringLiteral("有列名行") : QStringLiteral("没有列名行"))
        << '\n';
    const AddBookResult r = importBook(positional.at(0), title, preview);
    if (!r.ok()) {
        err << addBookFailureText(r) << '\n';
        return 1;
    }
    out << QStringLiteral("%1：收录 %2 词，跳过 %3 行").arg(name).arg(preview.added()).arg(preview.skipped()) << '\n';
    out << successText(r, title) << '\n';
    return 0;
}

} // namespace qblib
