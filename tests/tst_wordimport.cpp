/*
 * Tests the word-list import of the qblib tool, both as previewImport() over raw bytes and as the
 * "import" command run through qblibRun on a temporary program folder. The preview finds the
 * encoding, separator, header and columns, turns lines into WordRecord values and gives each line
 * a verdict; the command then adds the book next to the catalogue as "add" does. Helpers write
 * exact bytes, encode text in a named codec, describe words as english|phonetic|chinese strings
 * and snapshot a folder, so a refused or failed import can be shown to leave every file as it was.
 */
#include "tests/testsupport/faults.h"
#include "tests/testsupport/testsupport.h"
#include "tests/testsupport/tool/qblibrun.h"
#include "tools/qblib/qblib.h"
#include "tools/qblib/wordimport.h"

#include "data/library.h"
#include "data/wordlistexport.h"

#include <QFile>
#include <QStringEncoder>
#include <QTextStream>
#include <QtTest>

using namespace wordlistfile;

namespace {

using Run = ToolRun;

// Writes the bytes as given; a failed open or a short write marks the running test failed, and the
// QVERIFY/QCOMPARE return only from this helper.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray encoded(const QString &text, const char *encoding)
{
    // Gives the exact bytes of text in the named codec, such as GB18030 or UTF-16BE, so each test
    // controls what the import must detect.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// "english|phonetic|chinese" of each word, as a preview will store it.
QStringList described(const QList<WordRecord> &words)
{
    QStringList out;
    for (const WordRecord &w : words)
        out << w.English.trimmed() + QLatin1Char('|') + w.Phonetic.rtrimmed() + QLatin1Char('|') + w.Chinese.trimmed();
    return out;
}

// A program folder with a catalogue (variant 5, version 2.5) of one book.
void makeFolder(TestEnvironment &env)
{
    writeLibrary(env.path("e01.lib"), "一", numberedWords(3), 5);
    // The catalogue lists e01.lib with its 3 words, so an import here becomes e02.lib and raises
    // the catalogue version from 2.5.
    writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 3}}, 5, 2.5f);
}

// Maps each folder entry to its bytes; two equal snapshots mean no file was added, removed or
// changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folderEntries(folder))
        files.insert(name, fileBytes(QDir(folder).filePath(name)));
    return files;
}

} // namespace

class tst_wordimport : public QObject
{
    Q_OBJECT

private slots:
    // Word lists as they come: the encoding, the separator and the columns
    // are found, and every line becomes the word it says.
    void listsAsTheyCome_data()
    {
        // Enums are carried as int so the columns need no registered types. The expected words
        // show the stored form: IPA in slashes or brackets comes back in the program's phonetic
        // code, and a comma and blank inside a meaning come back as one full-width comma.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("words");

        // Saved by a spreadsheet in GBK: a header in Chinese, the columns in
        // another order, quoted fields holding commas and quotes.
        QTest::addRow("GBK CSV from a spreadsheet")
            << encoded(QStringLiteral("单词,释义,音标\r\n"
                                      "apple,\"n. 苹果, 苹果树\",/ˈæpl/\r\n"
                                      "\"say \"\"hi\"\"\",打招呼,\r\n"
                                      "bank,\"n. 银行，河岸\",[bæŋk]\r\n"),
                       "GB18030")
            << int(Encoding::Gb18030) << int(Separator::Comma) << true
            << QStringList{"apple|'5pl|n. 苹果，苹果树", "say \"hi\"||打招呼", "bank|b59k|n. 银行，河岸"};
        // Runs of two or more spaces separate the columns, so the single blank in "ice cream"
        // stays in the word; the empty line gives no word and is not counted as skipped.
        QTest::addRow("UTF-8 text, two spaces, no header")
            << QStringLiteral("apple  苹果\nbanana   香蕉，芭蕉\n\nice cream  冰淇淋\n").toUtf8() << int(Encoding::Utf8)
            << int(Separator::Spaces) << false << QStringList{"apple||苹果", "banana||香蕉，芭蕉", "ice cream||冰淇淋"};
        // The FF FE mark gives UTF-16LE; the English header names the columns, so the first column
        // is read as the meaning.
        QTest::addRow("UTF-16 with its mark, tabs, English header")
            << QByteArray("\xFF\xFE") +
                   encoded(QStringLiteral("Chinese\tEnglish\tPhonetic\n猫\tcat\tkæt\n狗\tdog\tdɒɡ\n"), "UTF-16LE")
            << int(Encoding::Utf16LE) << int(Separator::Tab) << true << QStringList{"cat|k5t|猫", "dog|d6g|狗"};
        // Without a mark the byte order is still found.
        QTest::addRow("UTF-16BE without a mark")
            << encoded(QStringLiteral("cat\t猫\ndog\t狗\n"), "UTF-16BE") << int(Encoding::Utf16BE)
            << int(Separator::Tab) << false << QStringList{"cat||猫", "dog||狗"};
        // With the full-width comma as separator the meaning 苹果，苹果树 spans two fields and comes
        // back joined into one.
        QTest::addRow("UTF-8 with its mark, Chinese commas, phonetic in brackets")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("apple，[ˈæpl]，苹果，苹果树\npear，[peə]，梨\n").toUtf8()
            << int(Encoding::Utf8) << int(Separator::ChineseComma) << false
            << QStringList{"apple|'5pl|苹果，苹果树", "pear|pe3|梨"};
        // A CSV from wordlistexport already holds phonetic codes such as 3'b5nd3n; they are kept
        // as they are, not converted again.
        QTest::addRow("exported by the program: the phonetic code kept")
            << wordlistexport::exportWords({word("abandon", "3'b5nd3n", "v. 放弃"), word("sing", "si9", "v. 唱")},
                                           wordlistexport::Format::Csv)
            << int(Encoding::Utf8) << int(Separator::Comma) << true
            << QStringList{"abandon|3'b5nd3n|v. 放弃", "sing|si9|v. 唱"};
    }
    void listsAsTheyCome()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(int, separator);
        QFETCH(bool, header);
        QFETCH(QStringList, words);
        // The file name is only a hint; the content decides. On failure the message prints the
        // error and the skipped lines.
        const qblib::ImportPreview p = qblib::previewImport(bytes, QStringLiteral("list.csv"));
        QVERIFY2(p.ok(), qPrintable(p.error + p.skippedText()));
        QCOMPARE(int(p.encoding), encoding);
        QCOMPARE(int(p.layout.separator), separator);
        QCOMPARE(p.layout.header, header);
        QCOMPARE(described(p.words), words);
        QCOMPARE(p.skipped(), 0);
    }

    // Each line's verdict is the book builder's, with the line of the file;
    // a skipped line costs nothing of the others.
    void linesThatCannotBeKeptAreSkippedWithTheirReasons()
    {
        const QByteArray list = QStringLiteral("english,chinese\n"
                                               "apple,苹果\n"
                                               "pneumonoultramicroscopic,一种肺病\n"
                                               "apple,苹果树\n"
                                               "pear,\n"
                                               ",没有英文\n"
                                               "\"multi\nline\",跨行\n"
                                               "plum,李子\n")
                                    .toUtf8();
        const qblib::ImportPreview p = qblib::previewImport(list, QStringLiteral("list.csv"));
        QVERIFY2(p.ok(), qPrintable(p.error));
        QCOMPARE(described(p.words), (QStringList{"apple||苹果", "multi line||跨行", "plum||李子"}));
        QCOMPARE(p.lines.size(), 7);
        QStringList verdicts;
        for (const qblib::ImportLine &l : p.lines)
            verdicts << QString::number(l.line) + (l.added ? QStringLiteral(" +") : QStringLiteral(" -"));
        QCOMPARE(verdicts, (QStringList{"2 +", "3 -", "4 -", "5 -", "6 -", "7 +", "9 +"}));
        const QString text = p.skippedText();
        // Only parts of each reason are checked: the line marker and, where given, the word.
        QVERIFY2(text.contains(QStringLiteral("第 3 行：")) && text.contains(QStringLiteral("20")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第 4 行：“apple”与第 2 行重复")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第 5 行：“pear”")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第 6 行：")), qPrintable(text));
    }

    // Each row must make the import command fail with exit code 1, the row's reason and the line
    // saying nothing was imported.
    void whatCannotBeImported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray binary;
        // Bytes from a fixed formula, so the binary file is the same on every run.
        for (int i = 0; i < 3000; ++i)
            binary += char((i * 7919 + i / 13) & 0xFF);
        QTest::addRow("binary") << binary << QStringLiteral("这不是文本文件");
        // The first 20 bytes of a PNG; the explicit length keeps the zero bytes that a C string
        // would end at.
        QTest::addRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20)
                                   << QStringLiteral("这不是文本文件");
        // Only blank lines count as an empty file.
        QTest::addRow("empty") << QByteArray("\n \n") << QStringLiteral("文件是空的");
        // One column gives no separator and no English and Chinese pair.
        QTest::addRow("one column") << QByteArray("apple\npear\n") << QStringLiteral("找不到英文和中文两列");
        // A header and a line with no meaning: the file reads, yet no word can be kept.
        QTest::addRow("nothing keepable")
            << QStringLiteral("english,chinese\napple,\n").toUtf8() << QStringLiteral("没有一个词条可以收录");
    }
    void whatCannotBeImported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        TestEnvironment env;
        makeFolder(env);
        writeBytes(env.path("list.txt"), bytes);
        const QMap<QString, QByteArray> before = snapshot(env.folder());
        // The snapshot is taken after list.txt is written, so the comparison covers the catalogue,
        // e01.lib and the list itself.
        const Run r = qblibRun({"import", env.folder(), env.path("list.txt"), "--title", "测试"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("没有导入任何词")), qPrintable(r.err));
        QCOMPARE(snapshot(env.folder()), before);
    }

    // A chosen encoding wins over the guess: a GBK file read as UTF-8 says
    // which line does not read.
    void theEncodingCanBeChosen()
    {
        const QByteArray gbk = encoded(QStringLiteral("apple,苹果\npear,梨\n"), "GB18030");
        qblib::ImportChoices utf8;
        utf8.encoding = Encoding::Utf8;
        const qblib::ImportPreview wrong = qblib::previewImport(gbk, QStringLiteral("l.csv"), utf8);
        QCOMPARE(wrong.error, QStringLiteral("第 1 行不是有效的 UTF-8 文本，请换一种编码"));
        qblib::ImportChoices chosen;
        chosen.encoding = Encoding::Gb18030;
        const qblib::ImportPreview right = qblib::previewImport(gbk, QStringLiteral("l.csv"), chosen);
        QCOMPARE(described(right.words), (QStringList{"apple||苹果", "pear||梨"}));
    }

    // qblib import adds the book as qblib add does: the next file, the
    // catalogue rewritten with a raised version, the words scrambled as the
    // catalogue says; skipped lines are reported with file and line.
    void importAddsTheBookAsAddDoes()
    {
        TestEnvironment env;
        makeFolder(env);
        writeBytes(env.path("week.csv"),
                   encoded(QStringLiteral("单词,释义\r\napple,苹果\r\napple,又一个\r\npear,梨\r\n"), "GB18030"));
        // Skipped lines go to stderr as file:line, the summary to stdout; the book takes the next
        // name, e02.lib.
        const Run r = qblibRun({"import", env.folder(), env.path("week.csv"), "--title", "第一周"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QStringLiteral("week.csv:3：跳过：“apple”与第 2 行重复")), qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("编码 GBK/GB18030，分隔符 逗号，有列名行")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("已加入 e02.lib《第一周》，2 词；目录版本 2.5 → 2.6")),
                 qPrintable(r.out));
        CatalogHeader header;
        QVector<BookEntry> books;
        QVERIFY(readCatalogFile(env.path("e00.lib"), &header, &books));
        QCOMPARE(books.size(), 2);
        QCOMPARE(books[1].Title.trimmed(), QStringLiteral("第一周"));
        QCOMPARE(books[1].WordCount, 2);
        LibraryFile book;
        QVERIFY(readLibraryFile(env.path("e02.lib"), &book));
        // The new book's header carries the catalogue's raised version.
        QCOMPARE(book.header.Version, 2.6f);
        // The second stored word is pear, since the repeated apple was dropped; words read back
        // only after unscrambling with the catalogue's variant 5.
        QCOMPARE(UnscrambleWord(book.words[1], 5), word("pear", "", "梨"));

        // The same list through qblib add's own reader gives the same book.
        writeBytes(env.path("week.tsv"), QStringLiteral("english\tchinese\napple\t苹果\npear\t梨\n").toUtf8());
        QCOMPARE(qblibRun({"add", env.folder(), env.path("week.tsv"), "--title", "第一周"}).code, 0);
        // Past the header, e03.lib from add matches e02.lib byte for byte: both readers give the
        // same words, scrambled the same way.
        QCOMPARE(fileBytes(env.path("e03.lib")).mid(LibraryHeader::Size),
                 fileBytes(env.path("e02.lib")).mid(LibraryHeader::Size));
    }

    void titleIsChecked_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("problem");
        // Titles are measured in GBK bytes with 40 at most: 20 Chinese characters make 40 and fit,
        // one more ASCII letter makes 41. An empty QString means no problem.
        QTest::addRow("fits") << QString(20, QChar(0x4E00)) << QString();
        QTest::addRow("41 bytes") << QString(20, QChar(0x4E00)) + QLatin1Char('a')
                                  << QStringLiteral("书名有 41 个字节，最多 40 个字节（一个汉字两个字节）");
        QTest::addRow("blank") << QStringLiteral("  ") << QStringLiteral("请给这本书起个名字");
        QTest::addRow("not GBK") << QStringLiteral("😀") << QStringLiteral("书名中有 GBK 无法表示的字符");
    }
    void titleIsChecked()
    {
        QFETCH(QString, title);
        QFETCH(QString, problem);
        QCOMPARE(qblib::titleProblem(title), problem);
    }

    // A full disk while importing: nothing half-added, the catalogue and
    // every other file byte for byte as they were, no file left behind.
    void fullDiskLeavesTheFolderAsItWas_data()
    {
        // Zero stops the first write, the new book; a limit of one header and two words lets this
        // two-word book through, and the three-entry catalogue written below is longer, so its
        // rewrite is stopped instead.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("failure");
        QTest::addRow("no room for the book") << qint64(0) << int(AddBookResult::Failure::BookWrite);
        QTest::addRow("room for the book, not the catalogue")
            << qint64(LibraryHeader::Size + 2 * WordRecord::Size) << int(AddBookResult::Failure::CatalogueWrite);
    }
    void fullDiskLeavesTheFolderAsItWas()
    {
        QFETCH(qint64, limit);
        QFETCH(int, failure);
        TestEnvironment env;
        makeFolder(env);
        // A catalogue longer than the new book, so that a limit can let
        // the book through and stop the catalogue.
        writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 3}, {"二", "none", 0}, {"三", "none", 0}}, 5, 2.5f);
        // The preview is made outside the limit, so only the writes of importBook() meet it.
        const qblib::ImportPreview p =
            qblib::previewImport(QStringLiteral("apple  苹果\npear  梨\n").toUtf8(), QStringLiteral("l.txt"));
        QVERIFY(p.ok());
        const QMap<QString, QByteArray> before = snapshot(env.folder());
        AddBookResult r;
        {
            // The block ends the limit right after the import, before the folder is read back.
            FileSizeLimit full(limit);
            r = qblib::importBook(env.folder(), QStringLiteral("水果"), p);
        }
        // Which write failed, the cause as DiskFull, and a folder with no half-written book and no
        // rewritten catalogue.
        QCOMPARE(int(r.failure), failure);
        QCOMPARE(r.error.cause, FileError::Cause::DiskFull);
        QCOMPARE(snapshot(env.folder()), before);
    }

    // Exported, then imported again: the same words, stored the same.
    void exportedBookImportsAsTheSameBook_data()
    {
        // Both export formats; flash cards carry no phonetic, so the words compared for them have
        // it cleared.
        QTest::addColumn<int>("format");
        QTest::addRow("CSV") << int(wordlistexport::Format::Csv);
        QTest::addRow("flash cards") << int(wordlistexport::Format::Flashcards);
    }
    void exportedBookImportsAsTheSameBook()
    {
        QFETCH(int, format);
        TestEnvironment env;
        makeFolder(env);
        const bool csv = format == int(wordlistexport::Format::Csv);
        // Meanings with commas, quotes and full-width marks, a phrase, codes
        // with every kind of symbol.
        writeBytes(env.path("list.tsv"), QStringLiteral("english\tphonetic\tchinese\n"
                                                        "abandon\t3'b5nd3n\tv. 放弃，抛弃\n"
                                                        "say \"hi\"\t\t打招呼\n"
                                                        "ice cream\t'ais-kri:m\tn. 冰淇淋, 冰激凌\n"
                                                        "thing\t0i9\tn. 东西；事情\n"
                                                        "measure\t'me=3\tv. 测量\n")
                                             .toUtf8());
        // The first import becomes e02.lib; its stored words, unscrambled with variant 5, are what
        // gets exported.
        const Run first = qblibRun({"import", env.folder(), env.path("list.tsv"), "--title", "原书"});
        QCOMPARE(first.code, 0);
        LibraryFile original;
        QVERIFY(readLibraryFile(env.path("e02.lib"), &original));
        QList<WordRecord> words;
        for (const WordRecord &w : original.words)
            words << UnscrambleWord(w, 5);
        if (!csv)
            for (WordRecord &w : words)
                w.Phonetic = QString(); // a card holds the word and its meaning
        writeBytes(env.path("out.txt"), wordlistexport::exportWords(words, wordlistexport::Format(format)));
        // The reimport becomes e03.lib; an empty stderr means no line was skipped.
        const Run again = qblibRun({"import", env.folder(), env.path("out.txt"), "--title", "原书"});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QVERIFY2(again.err.isEmpty(), qPrintable(again.err));
        LibraryFile back;
        QVERIFY(readLibraryFile(env.path("e03.lib"), &back));
        QCOMPARE(back.header.Title, original.header.Title);
        if (csv) {
            // Byte for byte but the version, which each add raises.
            QCOMPARE(fileBytes(env.path("e03.lib")).mid(24), fileBytes(env.path("e02.lib")).mid(24));
            // With the first 20 bytes and everything from byte 24, only bytes 20 to 23 go
            // uncompared.
            QCOMPARE(fileBytes(env.path("e03.lib")).left(20), fileBytes(env.path("e02.lib")).left(20));
        } else {
            QCOMPARE(back.words.size(), words.size());
            // Cards are compared word by word after unscrambling, since the stored phonetics
            // differ.
            for (qsizetype i = 0; i < words.size(); ++i)
                QCOMPARE(UnscrambleWord(back.words[i], 5), words[i]);
        }
    }

    // A long list (as a teacher's whole year) is read whole.
    void tenThousandLines()
    {
        QString text = QStringLiteral("英文\t中文\n");
        for (int i = 1; i <= 10000; ++i)
            text += QStringLiteral("word%1\t意思%1\n").arg(i);
        const qblib::ImportPreview p = qblib::previewImport(text.toUtf8(), QStringLiteral("big.tsv"));
        QVERIFY(p.ok());
        QCOMPARE(p.added(), 10000);
        QCOMPARE(p.words.last().English.trimmed(), QStringLiteral("word10000"));
        QCOMPARE(p.lines.last().line, 10001);
    }
};

QTEST_MAIN(tst_wordimport)
#include "tst_wordimport.moc"
