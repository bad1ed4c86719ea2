#include "dictlookup.h"

DictionaryAnswer dictionaryAnswer(const DictionaryIndex &index, qint32 i, const QString &folder,
                                  const QVector<BookEntry> &books, qint32 scrambleVariant)
{
    DictionaryAnswer a;
    if (i < 0 || i >= index.size()) {
        a.chinese = DictionaryNotFoundText;
        return a;
    }
    const DictEntry entry = index.entry(i);
    const BookEntry *book = dictionaryBook(books, entry);
    const QString file = entry.File.rtrimmed();
    const QString title = book ? book->Title.text() : QString();
    a.found = true;

    FileError error;
    QString problem;
    // Only a book of the catalogue is opened, whatever the entry names.
    const DictionaryWordRead read =
        book ? readDictionaryWord(folder, entry, scrambleVariant, &a.word, &error) : DictionaryWordRead::NotABook;
    switch (read) {
    case DictionaryWordRead::Read:
        // A book changed since the dictionary was made holds another word there.
        if (a.word.English != entry.English)
            problem = QStringLiteral("%1 已经改动，字典需要重新生成").arg(file);
        break;
    case DictionaryWordRead::BookUnreadable:
        problem = QStringLiteral("无法读取 %1：%2").arg(file, error.causeText());
        break;
    case DictionaryWordRead::NoSuchRecord:
        problem = QStringLiteral("%1 中没有这个词，字典需要重新生成").arg(file);
        break;
    case DictionaryWordRead::NotABook:
        problem = QStringLiteral("词库目录中没有这本书，字典需要重新生成");
        break;
    }
    if (!problem.isEmpty()) {
        // The English is known from the index; the rest is not.
        a.word = WordRecord();
        a.word.English = entry.English;
        a.source = DictionarySourceLabel + QStringLiteral("%1（%2）").arg(book ? title.trimmed() : file, problem);
    } else {
        a.source = DictionarySourceLabel + title;
    }
    a.english = a.word.English.text();
    a.chinese = a.word.Chinese.text();
    a.spoken = a.word.English.trimmed();
    return a;
}
