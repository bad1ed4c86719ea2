// The dictionary: reading dict.lib and looking words up in it, and building
// it from a book. The input is the length of a typed text (one byte), the
// text (Latin-1), then a file that serves both as dict.lib and as the one
// book of a catalogue.
#include "fuzzsupport.h"

#include "data/dictionary.h"
#include "data/dictionaryreference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    FuzzInput in(data, size);
    const QString typed = QString::fromLatin1(in.bytes(in.take<quint8>() % 24));
    const QByteArray file = in.rest();
    folder.put(DictionaryFileName, file);
    folder.put(QStringLiteral("book.lib"), file);

    // Reading: the entries the file holds, never more than its count says.
    DictionaryIndex index;
    FUZZ_CHECK(index.read(folder.path(DictionaryFileName)));
    const qint64 held = qMax<qint64>(0, file.size() - LibraryHeader::Size) / DictEntry::Size;
    FUZZ_CHECK(index.size() >= 0 && index.size() <= held && index.size() <= qMax(0, index.header().WordCount));

    const qint32 found = index.find(typed);
    FUZZ_CHECK(found >= -1 && found < index.size());
    if (found >= 0) {
        const DictEntry entry = index.entry(found);
        FUZZ_CHECK(entry.English == Text20(typed));
        WordRecord word;
        FileError error;
        const DictionaryWordRead read = readDictionaryWord(folder.path(QString()), entry, 7, &word, &error);
        FUZZ_CHECK(read != DictionaryWordRead::BookUnreadable || error.isError());
        // A record that would end beyond the book is none, not a read error.
        if (entry.File.rtrimmed() == QStringLiteral("book.lib") &&
            qint64(entry.Position) - 1 + WordRecord::Size > file.size())
            FUZZ_CHECK(read == DictionaryWordRead::NoSuchRecord || read == DictionaryWordRead::NotABook);
    }

    // Opening as the view does: nothing beyond the bounds is read, and a
    // dictionary found sound is in order, every entry found again.
    DictionaryBounds bounds;
    bounds.files = {Text8(QStringLiteral("book.lib"))};
    bounds.maxEntries = qint64(typed.size()) * 3;
    DictionaryIndex checked;
    DictionaryDamage damage;
    FUZZ_CHECK(checked.readChecked(folder.path(DictionaryFileName), bounds, &damage));
    FUZZ_CHECK(checked.size() <= bounds.maxEntries);
    FUZZ_CHECK(!damage.isDamaged() || checked.isEmpty());
    for (qint32 i = 0; i < checked.size(); ++i)
        FUZZ_CHECK(checked.find(checked.entry(i).English.text()) == i);
    const QVector<qint32> listed = index.startingWith(typed, 10);
    FUZZ_CHECK(listed.size() <= 10);
    for (qint32 i : listed) {
        FUZZ_CHECK(i >= 0 && i < index.size());
        FUZZ_CHECK(index.entry(i).English.text().startsWith(typed.left(20), Qt::CaseInsensitive));
    }

    // Building from the file as a book: the same bytes as the insertion
    // algorithm, and every entry found again by its own English field.
    BookEntry book;
    book.FileName = QStringLiteral("book.lib");
    book.WordCount = qint32(file.size() / 8);
    const DictionaryBuild built = buildDictionary(folder.path(QString()), 1.5f, {book}, 7);
    FUZZ_CHECK(built.bytes == buildDictionaryByInsertion(folder.path(QString()), 1.5f, {book}, 7));
    DictionaryIndex rebuilt;
    rebuilt.load(built.bytes);
    FUZZ_CHECK(rebuilt.size() == built.entries);
    for (qint32 i = 0; i < rebuilt.size(); ++i)
        FUZZ_CHECK(rebuilt.find(rebuilt.entry(i).English.text()) == i);
    return 0;
}
