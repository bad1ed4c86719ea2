// The dictionary file: generation, its progress, the durable write, reading
// it back and looking words up.
#include "data/dictionary.h"
#include "data/dictionaryreference.h"
#include "study/dictlookup.h"
#include "tests/testsupport/testsupport.h"
#include "tests/testsupport/tool/qblibrun.h"
#include "tools/qblib/qblib.h"

#include <QRandomGenerator>
#include <QTextStream>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

using Progress = QList<QPair<DictionaryStage, int>>;

// Each call to the returned callback appends its stage and percentage to *calls, in the order the
// calls come, so tests can compare the whole sequence. The list must outlive every use of the
// callback.
DictionaryProgress recorder(Progress *calls)
{
    return [calls](DictionaryStage stage, int percent) { calls->append({stage, percent}); };
}

// Copies only title, file name and word count into each BookEntry, keeping the catalogue order;
// the builders see books in this order.
QVector<BookEntry> catalogBooks(const QVector<CatalogBook> &books)
{
    QVector<BookEntry> out;
    for (const CatalogBook &b : books) {
        BookEntry e;
        e.Title = b.title;
        e.FileName = b.fileName;
        e.WordCount = b.wordCount;
        out.append(e);
    }
    return out;
}

// Every word gets the same phonetic text and a meaning made from 义 plus the trimmed English, so
// the meaning shows which word a record came from.
QVector<WordRecord> words(const QStringList &english)
{
    QVector<WordRecord> out;
    for (const QString &e : english)
        out.append(word(e, QStringLiteral("w3:d"), QStringLiteral("义") + e.trimmed()));
    return out;
}

// The entries of a dict.lib as (English without trailing blanks, file, position).
QStringList entryLines(const QByteArray &bytes)
{
    // Steps through 32-byte entries after the header and stops before any partial entry at the
    // end. An empty dictionary gives an empty list.
    QStringList out;
    for (qsizetype at = LibraryHeader::Size; at + DictEntry::Size <= bytes.size(); at += DictEntry::Size) {
        const DictEntry e = fromBytes<DictEntry>(QByteArrayView(bytes).sliced(at, DictEntry::Size));
        out.append(QStringLiteral("%1|%2|%3").arg(e.English.rtrimmed(), e.File.text()).arg(e.Position));
    }
    return out;
}

// Maps a 1-based record number to the 1-based byte position that entries store: header size, plus
// one, plus the records before it. For example, position(1) is the first byte after the header,
// counted from 1.
qint32 position(int record)
{
    return LibraryHeader::Size + 1 + WordRecord::Size * (record - 1);
}

} // namespace

// Covers building dict.lib from the catalogue's books, its progress callbacks, writing it to disk,
// reading it back, and the lookups and answers built on top of it. Each test builds its own files
// inside a fresh TestEnvironment folder.
class tst_dictionary : public QObject
{
    Q_OBJECT
private slots:
    // Random catalogues: the fast build gives exactly the bytes of the plain
    // insertion algorithm.
    void sameBytesAsInsertion_data()
    {
        // Twelve fixed seeds, so any failure can be repeated. Even seeds add words beyond ASCII to
        // the vocabulary.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("chinese");
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("seed %u", seed) << seed << (seed % 2 == 0);
    }
    // The vocabulary mixes letter case, a leading blank, words of 20 and 21 characters on either
    // side of the field's cut, an empty word, a word of blanks and a word starting with a tilde.
    // These cases are where the order and the first-occurrence rules of the two builders could
    // part.
    void sameBytesAsInsertion()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, chinese);
        TestEnvironment env;
        QRandomGenerator rng(seed);
        QStringList vocabulary = {QStringLiteral("apple"),
                                  QStringLiteral("Apple"),
                                  QStringLiteral("APPLE"),
                                  QStringLiteral(" apple"),
                                  QStringLiteral("apple pie"),
                                  QStringLiteral("a"),
                                  QStringLiteral("A"),
                                  QStringLiteral("zebra"),
                                  QStringLiteral("Zebra"),
                                  QStringLiteral("abcdefghijklmnopqrst"),
                                  QStringLiteral("abcdefghijklmnopqrstu"),
                                  QStringLiteral("x-ray"),
                                  QStringLiteral("o'clock"),
                                  QStringLiteral("1st"),
                                  QString(),
                                  QStringLiteral("   "),
                                  QStringLiteral("~tilde")};
        if (chinese)
            vocabulary << QStringLiteral("中文") << QStringLiteral("résumé") << QStringLiteral("a中")
                       << QStringLiteral("Ab中") << QStringLiteral("m中");
        // The top bound of bounded() is exclusive, so the variant falls in -5..5, and the same
        // variant is used to write the books and to build the dictionary.
        const qint32 variant = qint32(rng.bounded(-5, 6));
        QVector<CatalogBook> books;
        // One to five books, each with 0..59 records. A long name exercises the cut to 8
        // characters in entries, and "none" marks a catalogue row that has no file.
        const int bookCount = rng.bounded(1, 6);
        for (int b = 0; b < bookCount; ++b) {
            QString name = rng.bounded(3) == 0 ? QStringLiteral("longname%1.lib").arg(b)
                                               : QStringLiteral("e%1.lib").arg(b, 2, 10, QLatin1Char('0'));
            if (rng.bounded(6) == 0)
                name = QStringLiteral("none");
            QVector<WordRecord> plain;
            const int n = rng.bounded(0, 60);
            for (int i = 0; i < n; ++i) {
                const QString w = rng.bounded(4) == 0 ? QStringLiteral("w%1").arg(rng.bounded(40))
                                                      : vocabulary.at(rng.bounded(vocabulary.size()));
                plain.append(word(w, QStringLiteral("p"), QStringLiteral("义")));
            }
            // About one named book in eight is left unwritten, so both builders also meet books
            // that are missing from the folder.
            if (name != QStringLiteral("none") && rng.bounded(8) != 0)
                writeLibrary(env.path(name), QStringLiteral("书%1").arg(b), plain, variant);
            // The catalogue's count need not match the book's.
            books.append({QStringLiteral("书%1").arg(b), name, qint32(n + rng.bounded(-3, 4))});
        }
        const QVector<BookEntry> entries = catalogBooks(books);
        // Both builders read the same folder and the same catalogue. Comparing the entry lines
        // first gives a readable difference on failure, and the byte comparison then also covers
        // the header.
        const DictionaryBuild built = buildDictionary(env.folder(), 2.5f, entries, variant);
        const QByteArray expected = buildDictionaryByInsertion(env.folder(), 2.5f, entries, variant);
        QCOMPARE(entryLines(built.bytes), entryLines(expected));
        QCOMPARE(built.bytes, expected);
        // The entry count reported by the fast build must match the number of whole 32-byte
        // entries in the expected bytes.
        QCOMPARE(built.entries, qint32((expected.size() - LibraryHeader::Size) / DictEntry::Size));
    }

    // The layout, first occurrences, letter case and the cut file names on
    // one small catalogue.
    void entriesOfASmallCatalogue()
    {
        TestEnvironment env;
        const qint32 variant = 3;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     words({QStringLiteral("apple"), QStringLiteral("pear"), QStringLiteral("Apple"),
                            QStringLiteral("apple"), QStringLiteral(" fig")}),
                     variant);
        writeLibrary(env.path(QStringLiteral("vocabulary.lib")), QStringLiteral("二"),
                     words({QStringLiteral("pear"), QStringLiteral("zoo"), QStringLiteral("Zoo")}), variant);
        // e99.lib sits in the folder but is not in the catalogue, so its word "mine" must not
        // appear: only catalogued books are read.
        writeLibrary(env.path(QStringLiteral("e99.lib")), QStringLiteral("自定义"), words({QStringLiteral("mine")}),
                     variant);
        // The "none" row claims 100 words but has no file. It must add nothing and must not be
        // listed as unread.
        const QVector<BookEntry> books = catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 5},
                                                       {QStringLiteral("空"), QStringLiteral("none"), 100},
                                                       {QStringLiteral("二"), QStringLiteral("vocabulary.lib"), 3}});
        const DictionaryBuild built = buildDictionary(env.folder(), 2.3f, books, variant);

        // Entries are in plain byte order, so a blank sorts before capitals and capitals before
        // small letters. Only the first occurrence of each exact string is kept: "apple" points at
        // record 1, not 4, and "pear" points at e01.lib, not the later book. File names are cut or
        // blank-padded to 8 bytes.
        QCOMPARE(entryLines(built.bytes), QStringList({
                                              QStringLiteral(" fig|e01.lib |%1").arg(position(5)),
                                              QStringLiteral("Apple|e01.lib |%1").arg(position(3)),
                                              QStringLiteral("Zoo|vocabula|%1").arg(position(3)),
                                              QStringLiteral("apple|e01.lib |%1").arg(position(1)),
                                              QStringLiteral("pear|e01.lib |%1").arg(position(2)),
                                              QStringLiteral("zoo|vocabula|%1").arg(position(2)),
                                          }));
        QCOMPARE(built.entries, 6);
        // recordsRead counts every record of the books read (5 + 3), duplicates included, not just
        // the 6 entries kept.
        QCOMPARE(built.recordsRead, 8);
        QVERIFY(built.unreadBooks.isEmpty());

        const QByteArray &b = built.bytes;
        // The layout is a 68-byte header followed by one 32-byte entry per word.
        QCOMPARE(b.size(), 68 + 6 * 32);
        // The header holds a 20-byte text, the version as the 4 raw bytes of the float, a 40-byte
        // title field padded with blanks, and the little-endian entry count at byte 64.
        QCOMPARE(b.left(20), QByteArray("Quillbay Dict.      "));
        const float version = 2.3f;
        char bits[4];
        std::memcpy(bits, &version, 4);
        QCOMPARE(b.mid(20, 4), QByteArray(bits, 4));
        QCOMPARE(b.mid(24, 40),
                 QByteArray("\xcf\xfe\xd3\xa2\xcc\xc3\xb4\xca\xbb\xe3\xd7\xd6\xb5\xe4") + QByteArray(26, ' '));
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 64), 6);
        // The first entry, byte for byte.
        QCOMPARE(b.mid(68, 32),
                 QByteArray(" fig" + QByteArray(16, ' ') + "e01.lib " + QByteArray("\x35\x01\x00\x00", 4)));
    }

    // What the dialog draws: the stages, and the percentages of records read
    // (of the catalogue's total, without "none" books) and of entries written.
    void progress_data()
    {
        QTest::addColumn<QVector<CatalogBook>>("books");
        QTest::addColumn<QStringList>("held"); // the words of each book file, "-" for no file
        QTest::addColumn<Progress>("building");
        QTest::addColumn<Progress>("writing");
        using S = DictionaryStage;
        // An empty catalogue still reports Loading and Indexed, but no Indexing step and no
        // Writing step, since there are no records or entries.
        QTest::addRow("empty catalogue") << QVector<CatalogBook>{} << QStringList{}
                                         << Progress{{S::Loading, 0}, {S::Indexed, 0}} << Progress{};
        // The total is 4 because the "none" row's 1000 is left out. After reading a, b, c, a the
        // records read give 25, 50, 75, 100. The three distinct entries are written at 1/3, 2/3
        // and 3/3, truncated to 33, 66 and 100.
        QTest::addRow("none books do not count")
            << QVector<CatalogBook>{{QStringLiteral("无"), QStringLiteral("none"), 1000},
                                    {QStringLiteral("一"), QStringLiteral("e01.lib"), 4}}
            << QStringList{QStringLiteral("-"), QStringLiteral("a b c a")}
            << Progress{{S::Loading, 0},   {S::Indexing, 25},  {S::Indexing, 50},
                        {S::Indexing, 75}, {S::Indexing, 100}, {S::Indexed, 0}}
            << Progress{{S::Writing, 33}, {S::Writing, 66}, {S::Writing, 100}};
        // The second book's file is missing, so reading stops at 2 of the 4 records catalogued and
        // jumps to Indexed without reaching 100.
        QTest::addRow("a missing book stops it short")
            << QVector<CatalogBook>{{QStringLiteral("一"), QStringLiteral("e01.lib"), 2},
                                    {QStringLiteral("二"), QStringLiteral("e02.lib"), 2}}
            << QStringList{QStringLiteral("a b"), QStringLiteral("-")}
            << Progress{{S::Loading, 0}, {S::Indexing, 25}, {S::Indexing, 50}, {S::Indexed, 0}}
            << Progress{{S::Writing, 50}, {S::Writing, 100}};
        // Three records against a catalogued count of 1 would go past 100%. The percentage is held
        // at 100 and reported only once.
        QTest::addRow("a book holding more than the catalogue says stays at 100")
            << QVector<CatalogBook>{{QStringLiteral("一"), QStringLiteral("e01.lib"), 1}}
            << QStringList{QStringLiteral("a b c")} << Progress{{S::Loading, 0}, {S::Indexing, 100}, {S::Indexed, 0}}
            << Progress{{S::Writing, 33}, {S::Writing, 66}, {S::Writing, 100}};
        // A book with no records reports no Indexing step and gives no entries to write.
        QTest::addRow("an empty book") << QVector<CatalogBook>{{QStringLiteral("一"), QStringLiteral("e01.lib"), 0}}
                                       << QStringList{QString()} << Progress{{S::Loading, 0}, {S::Indexed, 0}}
                                       << Progress{};
    }
    void progress()
    {
        QFETCH(QVector<CatalogBook>, books);
        QFETCH(QStringList, held);
        QFETCH(Progress, building);
        QFETCH(Progress, writing);
        TestEnvironment env;
        // Books whose held text is "-" get no file in the folder. Every other book gets a file
        // holding its listed words.
        for (int i = 0; i < books.size(); ++i)
            if (held.at(i) != QStringLiteral("-"))
                writeLibrary(env.path(books[i].fileName), books[i].title,
                             words(held.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts)), 7);
        Progress calls;
        const DictionaryBuild built = buildDictionary(env.folder(), 2.0f, catalogBooks(books), 7, recorder(&calls));
        QCOMPARE(calls, building);
        // The expected unread list holds the catalogued books without a file, in catalogue order.
        // "none" rows never belong to it.
        QStringList unread;
        for (int i = 0; i < books.size(); ++i)
            if (held.at(i) == QStringLiteral("-") && books[i].fileName != QStringLiteral("none"))
                unread.append(books[i].fileName);
        QCOMPARE(built.unreadBooks, unread);
        calls.clear();
        // A separate recorder run isolates the Writing steps. The file on disk must then equal the
        // built bytes exactly.
        QVERIFY(writeDictionary(env.path(DictionaryFileName), built.bytes, recorder(&calls)));
        QCOMPARE(calls, writing);
        QCOMPARE(fileBytes(env.path(DictionaryFileName)), built.bytes);
    }

    // Percentages follow the whole number over many records, each value once.
    void progressOverManyRecords()
    {
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"), numberedWords(1234), 7);
        Progress calls;
        const DictionaryBuild built =
            buildDictionary(env.folder(), 2.0f, catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 1234}}),
                            7, recorder(&calls));
        // With 1234 records, every percentage from 1 to 100 is reached exactly once, between the
        // single Loading call and the single Indexed call: 102 calls in all.
        QCOMPARE(calls.size(), 102);
        for (int p = 1; p <= 100; ++p)
            QCOMPARE(calls.at(p), qMakePair(DictionaryStage::Indexing, p));
        calls.clear();
        QVERIFY(writeDictionary(env.path(DictionaryFileName), built.bytes, recorder(&calls)));
        // Writing 1234 distinct entries also reports each percentage once, so there are 100 calls,
        // ending at 100.
        QCOMPARE(calls.size(), 100);
        QCOMPARE(calls.last(), qMakePair(DictionaryStage::Writing, 100));
    }

    // A missing dict.lib counts as outdated. A written file is up to date only for the version
    // stored in its header.
    void outdatedUntilTheVersionMatches()
    {
        TestEnvironment env;
        const QString path = env.path(DictionaryFileName);
        QVERIFY(dictionaryOutdated(path, 2.0f));
        const DictionaryBuild built = buildDictionary(env.folder(), 2.0f, {}, 7);
        QVERIFY(writeDictionary(path, built.bytes));
        // With no books, the file is just the 68-byte header.
        QCOMPARE(QFileInfo(path).size(), 68);
        QVERIFY(!dictionaryOutdated(path, 2.0f));
        QVERIFY(dictionaryOutdated(path, 2.1f));
        // A NaN differs from itself under float ==, so this check passes only if the stored
        // version and the expected version are not compared with plain float equality.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QVERIFY(writeDictionary(path, buildDictionary(env.folder(), nan, {}, 7).bytes));
        QVERIFY(!dictionaryOutdated(path, nan));
    }

    // A write that fails (a full disk, a read-only file) leaves the old
    // dict.lib as it was and says why.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addRow("disk full") << true;
        QTest::addRow("read-only file") << false;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, diskFull);
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"), numberedWords(300), 7);
        const QVector<BookEntry> books = catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 300}});
        const QString path = env.path(DictionaryFileName);
        // The old dict.lib is written with version 1.0, so the later attempt is a real replacement
        // with different bytes.
        QVERIFY(writeDictionary(path, buildDictionary(env.folder(), 1.0f, books, 7).bytes));
        const QByteArray old = fileBytes(path);
        const DictionaryBuild fresh = buildDictionary(env.folder(), 2.0f, books, 7);
        FileError error;
        bool written = true;
        if (diskFull) {
            // FileSizeLimit and the other guard objects are scoped to their branch, so the limits
            // end before the file on disk is checked.
            FileSizeLimit full(4096);
            written = writeDictionary(path, fresh.bytes, {}, &error);
        } else {
            PermissionsEnforced ordinaryUser;
            ReadOnlyPath locked(path);
            written = writeDictionary(path, fresh.bytes, {}, &error);
        }
        QVERIFY(!written);
        // The cause reported must match what went wrong, and message() puts the given file
        // description and causeText() into the sentence shown to the user.
        QCOMPARE(error.cause, diskFull ? FileError::Cause::DiskFull : FileError::Cause::FileReadOnly);
        QCOMPARE(error.message(QStringLiteral("字典文件")),
                 QStringLiteral("无法保存字典文件 dict.lib：%1。").arg(error.causeText()));
        // The old bytes survive untouched, and the folder holds only the two original files, so no
        // temporary or partial file is left behind.
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(folderEntries(env.folder()), QStringList({QStringLiteral("dict.lib"), QStringLiteral("e01.lib")}));
    }

    // Lookups on the exact 20-character field.
    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // English of the entry found, or empty
        QTest::addRow("exact") << QStringLiteral("apple") << QStringLiteral("apple");
        QTest::addRow("capitalised") << QStringLiteral("Apple") << QStringLiteral("Apple");
        // Lookup is exact on the stored field: letter case and leading blanks count.
        QTest::addRow("other case") << QStringLiteral("APPLE") << QString();
        QTest::addRow("leading blank") << QStringLiteral(" apple") << QString();
        // Trailing blanks in the typed text match the blank padding of the 20-byte field.
        QTest::addRow("trailing blanks") << QStringLiteral("apple   ") << QStringLiteral("apple");
        QTest::addRow("empty") << QString() << QString();
        // Typed text longer than 20 characters is cut to the field width before lookup, so it
        // finds the stored 20-character word.
        QTest::addRow("longer than 20 is cut")
            << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << QStringLiteral("abcdefghijklmnopqrst");
        // In byte order "Aa" is the smallest and "zzz" the largest of the six words. "AA" sorts
        // before "Aa" because 'A' comes before 'a', and "zzzz" sorts after "zzz". These four rows
        // test both ends of the search.
        QTest::addRow("first of all") << QStringLiteral("Aa") << QStringLiteral("Aa");
        QTest::addRow("last of all") << QStringLiteral("zzz") << QStringLiteral("zzz");
        QTest::addRow("before all") << QStringLiteral("AA") << QString();
        QTest::addRow("after all") << QStringLiteral("zzzz") << QString();
        QTest::addRow("beyond ascii") << QStringLiteral("äpple") << QString();
    }
    void find()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestEnvironment env;
        const QStringList english = {
            QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("abcdefghijklmnopqrst"),
            QStringLiteral("Aa"),    QStringLiteral("zzz"),   QStringLiteral("pear")};
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"), words(english), 7);
        // The same with a field beyond ASCII in the dictionary: the wide keys.
        QStringList wide = english;
        wide << QStringLiteral("中文");
        writeLibrary(env.path(QStringLiteral("e02.lib")), QStringLiteral("二"), words(wide), 7);
        for (const QString &book : {QStringLiteral("e01.lib"), QStringLiteral("e02.lib")}) {
            DictionaryIndex index;
            // Each pass builds a dictionary from one book only, with a catalogued count of 7.
            index.load(buildDictionary(env.folder(), 2.0f, catalogBooks({{QStringLiteral("书"), book, 7}}), 7).bytes);
            const qint32 i = index.find(typed);
            QCOMPARE(i < 0 ? QString() : index.entry(i).English.rtrimmed(), found);
            if (book == QStringLiteral("e02.lib"))
                QCOMPARE(index.entry(index.find(QStringLiteral("中文"))).Position, position(7));
        }
    }

    void completions_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("listed");
        // Completion ignores case when matching but keeps byte order in the result, so capitals
        // come first.
        QTest::addRow("case ignored, capitals first")
            << QStringLiteral("ap") << 10
            << QStringList{QStringLiteral("APPLE"), QStringLiteral("Apple"), QStringLiteral("apple"),
                           QStringLiteral("apple pie"), QStringLiteral("apricot")};
        QTest::addRow("capital prefix") << QStringLiteral("APR") << 10 << QStringList{QStringLiteral("apricot")};
        QTest::addRow("at most max") << QStringLiteral("a") << 3
                                     << QStringList{QStringLiteral("APPLE"), QStringLiteral("Apple"),
                                                    QStringLiteral("apple")};
        // The blank after "apple" matches the blank padding of the stored fields, so all three
        // case forms of "apple" are listed along with "apple pie".
        QTest::addRow("with the blank") << QStringLiteral("apple ") << 10
                                        << QStringList{QStringLiteral("APPLE"), QStringLiteral("Apple"),
                                                       QStringLiteral("apple"), QStringLiteral("apple pie")};
        QTest::addRow("none") << QStringLiteral("q") << 10 << QStringList{};
        QTest::addRow("empty lists nothing") << QString() << 10 << QStringList{};
        // A leading blank is compared like any other character: " b" finds " banana" but not
        // "banana".
        QTest::addRow("leading blank") << QStringLiteral(" b") << 10 << QStringList{QStringLiteral(" banana")};
        QTest::addRow("after the last") << QStringLiteral("zz") << 10 << QStringList{};
    }
    void completions()
    {
        QFETCH(QString, prefix);
        QFETCH(int, max);
        QFETCH(QStringList, listed);
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     words({QStringLiteral("apricot"), QStringLiteral("apple"), QStringLiteral("Apple"),
                            QStringLiteral("banana"), QStringLiteral("APPLE"), QStringLiteral("apple pie"),
                            QStringLiteral(" banana"), QStringLiteral("zebra")}),
                     7);
        DictionaryIndex index;
        index.load(
            buildDictionary(env.folder(), 2.0f, catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 8}}), 7)
                .bytes);
        QStringList got;
        // startingWith returns entry indexes, which are turned back into English through entry().
        for (qint32 i : index.startingWith(prefix, max))
            got.append(index.entry(i).English.rtrimmed());
        QCOMPARE(got, listed);
    }

    // The word an entry points at, and the book it names.
    void wordOfAnEntry()
    {
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     {word(QStringLiteral("pear"), QStringLiteral("p4:"), QStringLiteral("梨"))}, 5);
        const QVector<BookEntry> books = catalogBooks({{QStringLiteral("第一册"), QStringLiteral("e01.lib"), 1}});
        DictionaryIndex index;
        index.load(buildDictionary(env.folder(), 2.0f, books, 5).bytes);
        // The entry comes from the loaded index. Its file and position lead back to the only
        // record of e01.lib.
        DictEntry entry = index.entry(index.find(QStringLiteral("pear")));
        WordRecord w;
        QCOMPARE(readDictionaryWord(env.folder(), entry, 5, &w), DictionaryWordRead::Read);
        QCOMPARE(w, word(QStringLiteral("pear"), QStringLiteral("p4:"), QStringLiteral("梨")));
        // dictionaryBook finds the catalogue row that names the entry's file. The title is trimmed
        // here because it comes back padded. With an empty catalogue it returns nullptr.
        QCOMPARE(dictionaryBook(books, entry)->Title.trimmed(), QStringLiteral("第一册"));
        QCOMPARE(dictionaryBook({}, entry), nullptr);

        // The book has a single record, so position(2) lies past its end, and position 0 lies
        // before the first record (positions count from 1). Both give NoSuchRecord, not a read.
        DictEntry beyond = entry;
        beyond.Position = position(2);
        QCOMPARE(readDictionaryWord(env.folder(), beyond, 5, &w), DictionaryWordRead::NoSuchRecord);
        beyond.Position = 0;
        QCOMPARE(readDictionaryWord(env.folder(), beyond, 5, &w), DictionaryWordRead::NoSuchRecord);
        // With the book deleted the result becomes BookUnreadable, and the FileError carries the
        // cause.
        QFile::remove(env.path(QStringLiteral("e01.lib")));
        FileError error;
        QCOMPARE(readDictionaryWord(env.folder(), entry, 5, &w, &error), DictionaryWordRead::BookUnreadable);
        QCOMPARE(error.cause, FileError::Cause::NotFound);
    }

    // An entry opens only a plain file name of the folder, and a position is
    // reckoned in 64 bits: real files stand where a hostile entry points
    // (the folder's parent holds a library with the word at its first
    // record, and /bin/sh is a file), and the book is small.
    void entriesThatPointAway_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint32>("position");
        QTest::addColumn<int>("read"); // DictionaryWordRead
        QTest::addRow("the book") << QStringLiteral("e01.lib") << position(1) << int(DictionaryWordRead::Read);
        // The folder's parent holds "x" with the word at its first record, so following "../x"
        // would succeed. Only NotABook proves the path was refused. An absolute path, "..", and an
        // empty name are refused the same way.
        QTest::addRow("../x") << QStringLiteral("../x") << position(1) << int(DictionaryWordRead::NotABook);
        QTest::addRow("/bin/sh") << QStringLiteral("/bin/sh") << position(1) << int(DictionaryWordRead::NotABook);
        QTest::addRow("..") << QStringLiteral("..") << position(1) << int(DictionaryWordRead::NotABook);
        QTest::addRow("blank") << QString() << position(1) << int(DictionaryWordRead::NotABook);
        // The last record a 32-bit position reaches: its end is 2^31.
        QTest::addRow("last 32-bit record")
            << QStringLiteral("e01.lib") << qint32(2147483589) << int(DictionaryWordRead::NoSuchRecord);
        // The largest and the most negative 32-bit positions must both end as NoSuchRecord on the
        // one-record book, never as a read from a wrapped offset.
        QTest::addRow("largest position")
            << QStringLiteral("e01.lib") << std::numeric_limits<qint32>::max() << int(DictionaryWordRead::NoSuchRecord);
        QTest::addRow("negative position")
            << QStringLiteral("e01.lib") << std::numeric_limits<qint32>::min() << int(DictionaryWordRead::NoSuchRecord);
    }
    void entriesThatPointAway()
    {
        QFETCH(QString, file);
        QFETCH(qint32, position);
        QFETCH(int, read);
        TestEnvironment env;
        // The dictionary's folder is a subfolder, so that "../x" leads to a real file one level
        // up.
        QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("program")));
        const QString folder = env.path(QStringLiteral("program"));
        const WordRecord pear = word(QStringLiteral("pear"), QStringLiteral("p43"), QStringLiteral("梨"));
        writeLibrary(QDir(folder).filePath(QStringLiteral("e01.lib")), QStringLiteral("一"), {pear}, 5);
        writeLibrary(env.path(QStringLiteral("x")), QStringLiteral("外"), {pear}, 5);
        DictEntry entry;
        entry.English = QStringLiteral("pear");
        entry.File = file;
        entry.Position = position;
        WordRecord w;
        FileError error;
        QCOMPARE(int(readDictionaryWord(folder, entry, 5, &w, &error)), read);
        // The output record must hold the word exactly when, and only when, the read succeeded.
        QCOMPARE(w == pear, read == int(DictionaryWordRead::Read));

        // The answer the view gives: the book of the catalogue, or nothing read.
        const QVector<BookEntry> books = catalogBooks({{QStringLiteral("第一册"), QStringLiteral("e01.lib"), 1}});
        DictionaryIndex index;
        // A one-entry dictionary is assembled by hand from a header and the crafted entry, so the
        // index holds exactly this entry at index 0.
        QByteArray bytes = toBytes(dictionaryHeader(2.0f, 1)) + toBytes(entry);
        index.load(bytes);
        const DictionaryAnswer a = dictionaryAnswer(index, 0, folder, books, 5);
        QCOMPARE(a.chinese.trimmed(), read == int(DictionaryWordRead::Read) ? QStringLiteral("梨") : QString());
        // For any refused or out-of-range entry, the source line must not claim a disk or read
        // failure, since no file was opened.
        QVERIFY2(!a.source.contains(QStringLiteral("磁盘")) && !a.source.contains(QStringLiteral("无法读取")),
                 qPrintable(a.source));
    }

    // What the view shows for a lookup, also when the book has gone or changed.
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("change"); // what happens to the book after the dictionary was made
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("spoken");
        // The catalogue title appears in the source line padded to 40 characters.
        const QString title = QStringLiteral("第一册").leftJustified(40);
        QTest::addRow("found") << QStringLiteral("pear") << QString() << QStringLiteral("梨")
                               << QStringLiteral("本词出自:") + title << QStringLiteral("pear");
        QTest::addRow("not found") << QStringLiteral("Pear") << QString()
                                   << QStringLiteral("对不起,本字典中没有找到这个单词!") << QString() << QString();
        // After the dictionary is built, the catalogue is renamed to e02.lib, so the entry's
        // e01.lib matches no catalogue row. The source then names the file, and the book is not
        // opened.
        QTest::addRow("book not in the catalogue: not opened")
            << QStringLiteral("pear") << QStringLiteral("uncatalogued") << QString()
            << QStringLiteral("本词出自:e01.lib（词库目录中没有这本书，字典需要重新生成）") << QStringLiteral("pear");
        QTest::addRow("book gone") << QStringLiteral("pear") << QStringLiteral("removed") << QString()
                                   << QStringLiteral("本词出自:第一册（无法读取 e01.lib：文件不存在）")
                                   << QStringLiteral("pear");
        // "shortened" leaves a single record, so position 2 no longer exists. "changed" puts plum
        // at position 2, which no longer matches the entry's English. The two cases get different
        // notices.
        QTest::addRow("book shorter") << QStringLiteral("pear") << QStringLiteral("shortened") << QString()
                                      << QStringLiteral("本词出自:第一册（e01.lib 中没有这个词，字典需要重新生成）")
                                      << QStringLiteral("pear");
        QTest::addRow("book changed") << QStringLiteral("pear") << QStringLiteral("changed") << QString()
                                      << QStringLiteral("本词出自:第一册（e01.lib 已经改动，字典需要重新生成）")
                                      << QStringLiteral("pear");
    }
    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, change);
        QFETCH(QString, chinese);
        QFETCH(QString, source);
        QFETCH(QString, spoken);
        TestEnvironment env;
        const QString book = env.path(QStringLiteral("e01.lib"));
        writeLibrary(book, QStringLiteral("一"),
                     {word(QStringLiteral("fig"), QStringLiteral("fig"), QStringLiteral("无花果")),
                      word(QStringLiteral("pear"), QStringLiteral("p43"), QStringLiteral("梨"))},
                     7);
        QVector<BookEntry> books = catalogBooks({{QStringLiteral("第一册"), QStringLiteral("e01.lib"), 2}});
        DictionaryIndex index;
        index.load(buildDictionary(env.folder(), 2.0f, books, 7).bytes);
        // The index was built before any change, so it still points at pear as the second record
        // of e01.lib.
        if (change == QStringLiteral("uncatalogued"))
            books[0].FileName = QStringLiteral("e02.lib");
        else if (change == QStringLiteral("removed"))
            QFile::remove(book);
        else if (change == QStringLiteral("shortened"))
            writeLibrary(book, QStringLiteral("一"), {word(QStringLiteral("fig"))}, 7);
        else if (change == QStringLiteral("changed"))
            writeLibrary(book, QStringLiteral("一"), {word(QStringLiteral("fig")), word(QStringLiteral("plum"))}, 7);

        // In every case where the entry was found, the English and spoken word are given. The
        // Chinese and the phonetic are filled only when the record was actually read.
        const DictionaryAnswer a = dictionaryAnswer(index, index.find(typed), env.folder(), books, 7);
        QCOMPARE(a.found, !spoken.isEmpty());
        QCOMPARE(a.english.trimmed(), spoken);
        QCOMPARE(a.chinese.trimmed(), chinese);
        QCOMPARE(a.source, source);
        QCOMPARE(a.spoken, spoken);
        QCOMPARE(a.word.Phonetic.rtrimmed(), a.found && !chinese.isEmpty() ? QStringLiteral("p43") : QString());
    }

    // Enter on a word the dictionary does not hold as typed: the word
    // whatever its case, else the first word that begins with it, saying so.
    void choosingAnEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: nothing
        QTest::addColumn<QString>("notice");
        QTest::addRow("exact") << QStringLiteral("apple") << QStringLiteral("apple") << QString();
        QTest::addRow("exact capitalised") << QStringLiteral("Apple") << QStringLiteral("Apple") << QString();
        QTest::addRow("trailing blanks are exact") << QStringLiteral("pear  ") << QStringLiteral("pear") << QString();
        // When the exact text is missing, the same word in another case is shown with a notice.
        // The small-letter form wins over Apple, and a word held only in capitals is shown as it
        // is stored.
        QTest::addRow("other case: the word in small letters")
            << QStringLiteral("APPLE") << QStringLiteral("apple") << QStringLiteral("未找到 APPLE，显示 apple");
        QTest::addRow("other case of a word only in capitals")
            << QStringLiteral("nasa") << QStringLiteral("NASA") << QStringLiteral("未找到 nasa，显示 NASA");
        QTest::addRow("mixed case") << QStringLiteral("aPPly") << QStringLiteral("apply")
                                    << QStringLiteral("未找到 aPPly，显示 apply");
        // A leading blank is not exact, so the typed text, blank included, appears in the notice
        // next to the word shown.
        QTest::addRow("leading blank") << QStringLiteral(" pear") << QStringLiteral("pear")
                                       << QStringLiteral("未找到  pear，显示 pear");
        // Of the words beginning with "appl", the shortest small-letter one, apple, is chosen over
        // Apple and apply.
        QTest::addRow("completion: the shortest, in small letters")
            << QStringLiteral("appl") << QStringLiteral("apple") << QStringLiteral("未找到 appl，显示 apple");
        QTest::addRow("completion in other case")
            << QStringLiteral("APR") << QStringLiteral("apricot") << QStringLiteral("未找到 APR，显示 apricot");
        // No entry and no notice when nothing matches, and the same for empty or blank input.
        QTest::addRow("nothing begins with it") << QStringLiteral("appx") << QString() << QString();
        QTest::addRow("empty") << QString() << QString() << QString();
        QTest::addRow("blanks") << QStringLiteral("   ") << QString() << QString();
    }
    void choosingAnEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, notice);
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     words({QStringLiteral("apricot"), QStringLiteral("Apple"), QStringLiteral("apple"),
                            QStringLiteral("apply"), QStringLiteral("NASA"), QStringLiteral("pear")}),
                     7);
        DictionaryIndex index;
        index.load(
            buildDictionary(env.folder(), 2.0f, catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 6}}), 7)
                .bytes);
        const DictionaryChoice c = chooseDictionaryEntry(index, typed);
        QCOMPARE(c.entry >= 0 ? index.entry(c.entry).English.rtrimmed() : QString(), shown);
        QCOMPARE(c.notice, notice);
    }

    // Chinese to English: the words whose meaning holds the text, in any
    // book, best first.
    void meaningsFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("found"); // English and the meaning shown
        // A meaning equal to the typed text ranks before one that only begins with it.
        QTest::addRow("a whole meaning before one that begins with it")
            << QStringLiteral("苹果") << 10
            << QStringList{QStringLiteral("apple n. 苹果；苹果树"), QStringLiteral("Apple 苹果公司")};
        // A note in brackets in front of a meaning is skipped when comparing, so close counts as a
        // whole match and comes before shut.
        QTest::addRow("a note in brackets does not count")
            << QStringLiteral("关上") << 10
            << QStringList{QStringLiteral("close v. （门）关上；结束"), QStringLiteral("shut v. 关上并锁住，关闭")};
        QTest::addRow("the first meaning before a later one")
            << QStringLiteral("美丽") << 10
            << QStringList{QStringLiteral("beautiful adj. 美丽的"), QStringLiteral("pretty adj. 漂亮的，美丽的")};
        // Words found in more books rank higher. study is in both books and shows the first book's
        // meaning.
        QTest::addRow("a word of more books first")
            << QStringLiteral("学习") << 10
            << QStringList{QStringLiteral("study v. 学习 n. 书房"), QStringLiteral("learn v. 学习，学会")};
        // Text inside a meaning also matches. school is only in the second book and comes last.
        QTest::addRow("inside a meaning; only a meaning of the second book")
            << QStringLiteral("学") << 10
            << QStringList{QStringLiteral("study v. 学习 n. 书房"), QStringLiteral("learn v. 学习，学会"),
                           QStringLiteral("school n. 学校")};
        QTest::addRow("at most max") << QStringLiteral("学") << 2
                                     << QStringList{QStringLiteral("study v. 学习 n. 书房"),
                                                    QStringLiteral("learn v. 学习，学会")};
        QTest::addRow("blanks around") << QStringLiteral(" 菠萝 ") << 10
                                       << QStringList{QStringLiteral("pineapple n. 菠萝")};
        QTest::addRow("no word") << QStringLiteral("龙") << 10 << QStringList{};
        // The part-of-speech mark is not searched as meaning text.
        QTest::addRow("a part-of-speech mark is no meaning") << QStringLiteral("n.") << 10 << QStringList{};
    }
    void meaningsFound()
    {
        QFETCH(QString, typed);
        QFETCH(int, max);
        QFETCH(QStringList, found);
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     {word(QStringLiteral("apple"), {}, QStringLiteral("n. 苹果；苹果树")),
                      word(QStringLiteral("Apple"), {}, QStringLiteral("苹果公司")),
                      word(QStringLiteral("pineapple"), {}, QStringLiteral("n. 菠萝")),
                      word(QStringLiteral("shut"), {}, QStringLiteral("v. 关上并锁住，关闭")),
                      word(QStringLiteral("close"), {}, QStringLiteral("v. （门）关上；结束")),
                      word(QStringLiteral("pretty"), {}, QStringLiteral("adj. 漂亮的，美丽的")),
                      word(QStringLiteral("beautiful"), {}, QStringLiteral("adj. 美丽的")),
                      word(QStringLiteral("study"), {}, QStringLiteral("v. 学习 n. 书房"))},
                     7);
        writeLibrary(env.path(QStringLiteral("e02.lib")), QStringLiteral("二"),
                     {word(QStringLiteral("apple"), {}, QStringLiteral("n. 苹果")),
                      word(QStringLiteral("learn"), {}, QStringLiteral("v. 学习，学会")),
                      word(QStringLiteral("study"), {}, QStringLiteral("v. 学习")),
                      word(QStringLiteral("school"), {}, QStringLiteral("n. 学校"))},
                     7);
        MeaningIndex index;
        QStringList unread;
        // The catalogue holds a "none" row and a missing e03.lib. Only the missing file is
        // reported as unread.
        index.read(env.folder(),
                   catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 8},
                                 {QStringLiteral("无"), QStringLiteral("none"), 3},
                                 {QStringLiteral("三"), QStringLiteral("e03.lib"), 3},
                                 {QStringLiteral("二"), QStringLiteral("e02.lib"), 4}}),
                   7, &unread);
        QCOMPARE(unread, QStringList{QStringLiteral("e03.lib")});
        // The two books hold 12 records. apple and study appear in both and count once, while
        // Apple stays separate, giving 10 words.
        QCOMPARE(index.words(), 10);
        QStringList got;
        for (const MeaningMatch &m : index.search(typed, max))
            got.append(m.english + QLatin1Char(' ') + m.chinese);
        QCOMPARE(got, found);
    }

    // qblib dict writes what the program writes; a book it cannot read
    // stops it, leaving no file.
    void toolWritesTheSameFile()
    {
        TestEnvironment env;
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"),
                     words({QStringLiteral("pear"), QStringLiteral("Apple")}), 3);
        writeLibrary(env.path(QStringLiteral("longname.lib")), QStringLiteral("二"), words({QStringLiteral("fig")}), 3);
        const QVector<CatalogBook> books = {{QStringLiteral("一"), QStringLiteral("e01.lib"), 2},
                                            {QStringLiteral("无"), QStringLiteral("none"), 9},
                                            {QStringLiteral("二"), QStringLiteral("longname.lib"), 1}};
        writeCatalog(env.path(CatalogFileName), books, 3, 2.5f);

        // The tool reads the catalogue written into the folder, with its variant 3 and version
        // 2.5. It must produce the same bytes as buildDictionary given the same inputs.
        ToolRun r = qblibRun({QStringLiteral("dict"), env.folder()});
        QCOMPARE(r.code, 0);
        QCOMPARE(fileBytes(env.path(DictionaryFileName)),
                 buildDictionary(env.folder(), 2.5f, catalogBooks(books), 3).bytes);
        // The tool reports the number of words written. The name longer than 8 characters produces
        // a warning, and the build still goes ahead.
        QVERIFY2(r.out.contains(QStringLiteral("3 个词")), qPrintable(r.out));
        // The long name is cut in the entries: said, not refused.
        QVERIFY2(r.err.contains(QStringLiteral("longname.lib：文件名超过 8 个 ASCII 字符")), qPrintable(r.err));

        // With dict.lib gone and a catalogued book missing, the tool exits with 1 and writes no
        // file.
        QFile::remove(env.path(DictionaryFileName));
        QFile::remove(env.path(QStringLiteral("longname.lib")));
        r = qblibRun({QStringLiteral("dict"), env.folder()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("longname.lib：无法完整读取这本书")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(env.path(DictionaryFileName)));
        // Running without a folder argument exits with 2.
        QCOMPARE(qblibRun({QStringLiteral("dict")}).code, 2);
    }

    // Reading dict.lib from disk: a count beyond the file reads what it holds.
    void readingTheFile()
    {
        TestEnvironment env;
        const QString path = env.path(DictionaryFileName);
        DictionaryIndex index;
        FileError error;
        // A missing file fails with NotFound and leaves the index empty.
        QVERIFY(!index.read(path, &error));
        QCOMPARE(error.cause, FileError::Cause::NotFound);
        QVERIFY(index.isEmpty());

        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("一"), numberedWords(5), 7);
        QByteArray bytes =
            buildDictionary(env.folder(), 2.0f, catalogBooks({{QStringLiteral("一"), QStringLiteral("e01.lib"), 5}}), 7)
                .bytes;
        // The header count is raised far past the file, and the last 10 bytes are cut, so 160
        // entry bytes become 150. Only 4 whole entries remain, and the index holds just those.
        qToLittleEndian<qint32>(1000000, bytes.data() + 64);
        bytes.chop(10);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QVERIFY(index.read(path));
        QCOMPARE(index.size(), 4);
        // The header is kept as stored, with the inflated count, even though fewer entries are
        // loaded.
        QCOMPARE(index.header().WordCount, 1000000);
        QCOMPARE(index.header().Title.rtrimmed(), DictionaryTitle);
        // w1 is found among the four entries that remain.
        QVERIFY(index.find(QStringLiteral("w1")) >= 0);
    }
};

// Runs without a GUI application object, since none of these tests need one.
QTEST_GUILESS_MAIN(tst_dictionary)
#include "tst_dictionary.moc"
