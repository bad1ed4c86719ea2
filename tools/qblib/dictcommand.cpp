/*
 * Rebuilds a program folder's dictionary file from its catalogue and books. It reads the
 * catalogue, warns about each book whose file name the dictionary cannot keep whole, builds the
 * dictionary and writes it into the same folder, then prints the word and record counts. It
 * returns 2 for bad arguments and 1 when the catalogue cannot be read, any book is only partly
 * read, or the write fails.
 */
#include "dictcommand.h"

#include "data/dictionary.h"
#include "data/library.h"

#include <QDir>
#include <QTextStream>

namespace qblib {

int cmdDict(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Exactly one argument, the folder, is taken, and anything starting with '-' is refused.
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-'))) {
        err << QStringLiteral("用法：qblib dict <程序文件夹>") << '\n';
        return 2;
    }
    const QDir folder(arguments.first());
    CatalogHeader catalog;
    QVector<BookEntry> books;
    FileError error;
    if (!readCatalogFile(folder.filePath(CatalogFileName), &catalog, &books, &error)) {
        err << QStringLiteral("%1：%2").arg(folder.path(), error.message(QStringLiteral("目录"))) << '\n';
        return 1;
    }
    const Text20 none(QStringLiteral("none"));
    // This only warns, and the build below still uses these books.
    for (const BookEntry &b : std::as_const(books))
        if (b.FileName != none && !dictionaryKeepsFileName(b.FileName.trimmed()))
            err << QStringLiteral("%1：文件名超过 %2 个 ASCII 字符，字典只记前 %2 个字符，查到的词无法从这本书读出")
                       .arg(b.FileName.trimmed())
                       .arg(DictionaryFileNameChars)
                << '\n';

    const DictionaryBuild built = buildDictionary(folder.path(), catalog.Version, books, catalog.ScrambleVariant);
    // Any unread book stops the command before writeDictionary, so the folder's dict.lib is left
    // untouched.
    if (!built.unreadBooks.isEmpty()) {
        for (const QString &name : built.unreadBooks)
            err << QStringLiteral("%1：无法完整读取这本书").arg(folder.filePath(name)) << '\n';
        err << QStringLiteral("%1 没有写出：程序生成字典时同样读不到这些书").arg(DictionaryFileName) << '\n';
        return 1;
    }
    const QString path = folder.filePath(DictionaryFileName);
    if (!writeDictionary(path, built.bytes, {}, &error)) {
        err << error.message(QStringLiteral("字典文件")) << '\n';
        return 1;
    }
    out << QStringLiteral("%1：%2 个词，取自 %3 本书的 %4 条记录，目录版本 %5")
               .arg(path)
               .arg(built.entries)
               .arg(books.size())
               .arg(built.recordsRead)
               .arg(QString::number(catalog.Version))
        << '\n';
    return 0;
}

} // namespace qblib
