/*
 * Joins mistake-book rows, or any book and English pairs, with the words their library files hold.
 * Each call keeps a cache by file name, so each book is read once, unscrambled and indexed by
 * trimmed English. A book with an unsafe or overlong name, no catalogue entry or readable header,
 * or an unreadable file is marked gone with an empty title. A missing word keeps only its English.
 */
#include "mistakebook.h"

#include "library.h"

#include <QDir>
#include <QHash>

namespace {

struct BookWords
{
    // True until readBook has read the file, so every early return yields a gone book.
    bool gone = true;
    QString title;
    QHash<QString, WordRecord> words; // trimmed English → plain word (the first of a repeat)
};

BookWords readBook(const DataFolders &folders, const QVector<BookEntry> &books, const QString &fileName, qint32 variant)
{
    BookWords book;
    // The name comes from the database: only a plain file of the folder is read.
    if (!isPlainFileName(fileName) || fileName.size() > Text20::Width)
        return book;
    const QString folder = folders.libraryFolder(fileName);
    const BookInfo info = bookInfo(folder, books, Text20(fileName));
    LibraryFile file;
    if (info.source == BookInfo::Source::None || !readLibraryFile(QDir(folder).filePath(fileName), &file))
        return book;
    book.gone = false;
    book.title = info.Title.trimmed();
    book.words.reserve(file.words.size());
    // From the end, so that the first of a repeated English is the one kept.
    for (qsizetype i = file.words.size() - 1; i >= 0; --i) {
        const WordRecord w = UnscrambleWord(file.words.at(i), variant);
        book.words.insert(w.English.trimmed(), w);
    }
    return book;
}

} // namespace

bool loadMistakeBook(LearningRecord &record, const QString &student, const DataFolders &folders,
                     const QVector<BookEntry> &books, qint32 scrambleVariant, QVector<MistakeEntry> *entries,
                     RecordError *error)
{
    entries->clear();
    QVector<MistakeWord> rows;
    if (!record.mistakes(student, &rows, error))
        return false;
    // The cache for this call only; a second call reads the books again.
    QHash<QString, BookWords> read;
    entries->reserve(rows.size());
    for (const MistakeWord &m : std::as_const(rows)) {
        auto it = read.find(m.book);
        if (it == read.end())
            it = read.insert(m.book, readBook(folders, books, m.book, scrambleVariant));
        MistakeEntry e;
        e.mistake = m;
        e.bookGone = it->gone;
        e.bookTitle = it->title;
        const auto word = it->words.constFind(m.english);
        if (word != it->words.cend())
            e.word = *word;
        else
            e.word.English = m.english;
        entries->append(e);
    }
    return true;
}

void lookUpBookWords(const DataFolders &folders, const QVector<BookEntry> &books, qint32 scrambleVariant,
                     QVector<BookWord> *words)
{
    QHash<QString, BookWords> read;
    for (BookWord &w : *words) {
        auto it = read.find(w.book);
        if (it == read.end())
            it = read.insert(w.book, readBook(folders, books, w.book, scrambleVariant));
        w.bookGone = it->gone;
        w.bookTitle = it->title;
        const auto word = it->words.constFind(w.english);
        if (word != it->words.cend())
            w.word = *word;
        else {
            // Cleared first, since the caller's word may already hold a record.
            w.word = WordRecord();
            w.word.English = w.english;
        }
    }
}
