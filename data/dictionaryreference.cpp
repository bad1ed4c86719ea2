/*
 * Makes dict.lib the slow way, as a yardstick for buildDictionary. Each readable book except
 * "none" is read whole. Each record's unscrambled English field is looked up in a sorted vector by
 * binary search and inserted there unless it is already listed, so the first occurrence in
 * catalogue and record order is kept.
 */
#include "dictionaryreference.h"

#include "dictionary.h"
#include "library.h"

#include <QDir>

QByteArray buildDictionaryByInsertion(const QString &folder, float catalogVersion,
                                      const QVector<BookEntry> &catalogBooks, qint32 scrambleVariant)
{
    QVector<DictEntry> entries;
    const Text20 none(QStringLiteral("none"));
    for (const BookEntry &book : catalogBooks) {
        if (book.FileName == none)
            continue;
        LibraryFile library;
        // A book that cannot be read is skipped, and nothing here records that it was.
        if (!readLibraryFile(QDir(folder).filePath(book.FileName.rtrimmed()), &library))
            continue;
        for (qsizetype k = 1; k <= library.words.size(); ++k) {
            DictEntry entry;
            // The field as dict.lib will hold it.
            entry.English = Text20::fromBytes(UnscrambleWord(library.words[k - 1], scrambleVariant).English.toBytes());
            if (entry.English.isBlank())
                continue;
            entry.File = dictionaryFileField(book.FileName.text());
            // The 1-based byte position of record k: the third record starts at
            // LibraryHeader::Size + 1 + 2 * WordRecord::Size.
            entry.Position = qint32(LibraryHeader::Size + 1 + WordRecord::Size * (k - 1));

            // Bounds are 1-based, and on a miss lo ends as the 1-based slot for the new field, so
            // an empty list (lo 1, hi 0) inserts at index 0.
            qsizetype lo = 1, hi = entries.size();
            bool found = false;
            while (lo <= hi && !found) {
                const qsizetype mid = (lo + hi) / 2;
                const QString &there = entries[mid - 1].English.text();
                if (entry.English.text() < there)
                    hi = mid - 1;
                else if (entry.English.text() > there)
                    lo = mid + 1;
                else
                    found = true;
            }
            if (!found)
                entries.insert(lo - 1, entry);
        }
    }
    QByteArray bytes = toBytes(dictionaryHeader(catalogVersion, qint32(entries.size())));
    for (const DictEntry &e : entries)
        bytes += toBytes(e);
    return bytes;
}
