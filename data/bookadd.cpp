#include "bookadd.h"

#include "filelock.h"
#include "library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

int bookFileNumber(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^e(\\d\\d)\\.lib$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

float raisedCatalogueVersion(float version)
{
    float raised = float(std::round((double(version) + 0.1) * 100.0) / 100.0);
    if (!std::isfinite(raised) || raised == version)
        raised = version + 1.0f;
    return raised;
}

AddBookResult addBookToCatalogue(const QString &folderPath, const QString &title, const QList<WordRecord> &words)
{
    AddBookResult r;
    const QDir folder(folderPath);
    r.folder = folder.path();
    r.catalogPath = folder.filePath(CatalogFileName);
    // Held until the catalogue is written: another add at the same time
    // would otherwise take the same file name and write the catalogue it
    // read, without this book.
    FileLock lock(r.catalogPath);
    if (!lock.lock(&r.error)) {
        r.failure = AddBookResult::Failure::InUse;
        return r;
    }
    CatalogHeader header;
    QVector<BookEntry> books;
    if (!QFileInfo::exists(r.catalogPath) || !readCatalogFile(r.catalogPath, &header, &books, &r.error)) {
        if (!r.error.isError())
            r.error = FileError::fromErrno(FileError::Action::Read, r.catalogPath, ENOENT);
        r.failure = AddBookResult::Failure::NoCatalogue;
        return r;
    }
    r.bookCount = header.BookCount;
    if (header.BookCount < 0 || header.BookCount >= MaxBooks - 1) {
        r.failure = AddBookResult::Failure::TooManyBooks;
        return r;
    }
    // The number after every book there is, listed or not: a book left by an
    // add that was stopped is never written over, nor one listed under
    // another letter case.
    int last = 0;
    for (const BookEntry &b : std::as_const(books))
        last = qMax(last, bookFileNumber(b.FileName.trimmed()));
    for (const QString &name : folder.entryList(QDir::Files))
        if (const int n = bookFileNumber(name); n < 99)
            last = qMax(last, n);
    if (last >= 98) {
        r.lastNumber = last;
        r.failure = AddBookResult::Failure::NoFileName;
        return r;
    }
    r.fileName = QStringLiteral("e%1.lib").arg(last + 1, 2, 10, QLatin1Char('0'));
    r.bookPath = folder.filePath(r.fileName);
    r.oldVersion = header.Version;
    r.newVersion = raisedCatalogueVersion(header.Version);

    LibraryFile library;
    library.header.Signature = BookSignature;
    library.header.Version = r.newVersion;
    library.header.Title = title.trimmed();
    library.header.WordCount = qint32(words.size());
    library.words.reserve(words.size());
    for (const WordRecord &w : words)
        library.words.append(UnscrambleWord(w, header.ScrambleVariant));
    r.wordCount = library.header.WordCount;
    if (!writeFileAtomically(r.bookPath, libraryBytes(library), &r.error)) {
        r.failure = AddBookResult::Failure::BookWrite;
        return r;
    }
    BookEntry entry;
    entry.Title = library.header.Title;
    entry.FileName = r.fileName;
    entry.WordCount = library.header.WordCount;
    books.append(entry);
    header.BookCount = qint16(books.size());
    header.Version = r.newVersion;
    if (!writeFileAtomically(r.catalogPath, catalogBytes(header, books), &r.error)) {
        // The folder is left as it was: the new book goes again.
        r.bookLeftOver = !QFile::remove(r.bookPath);
        r.failure = AddBookResult::Failure::CatalogueWrite;
        return r;
    }
    return r;
}
