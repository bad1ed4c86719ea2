// Text fields, record layouts, the catalogue and the storage scramble.
#include "tests/testsupport/testsupport.h"

#include <QtTest>

class tst_library : public QObject
{
    Q_OBJECT
private slots:
    // Text20 always holds 20 characters. It pads short text with spaces and cuts long text at 20.
    // Equality ignores trailing spaces, but letter case and leading spaces count.
    void fixedTextCutsPadsAndComparesWhole()
    {
        Text20 a(QStringLiteral("apple"));
        QCOMPARE(a.text().size(), 20);
        QCOMPARE(a.rtrimmed(), QStringLiteral("apple"));
        QCOMPARE(Text20(QStringLiteral("abcdefghijklmnopqrstuvwxyz")).text(), QStringLiteral("abcdefghijklmnopqrst"));
        QVERIFY(Text20(QStringLiteral("apple")) == Text20(QStringLiteral("apple   ")));
        QVERIFY(Text20(QStringLiteral("Apple")) != Text20(QStringLiteral("apple")));
        QVERIFY(Text20(QStringLiteral(" apple")) != Text20(QStringLiteral("apple")));
        QVERIFY(Text20().isBlank());
    }

    void gbkFieldBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Two ASCII bytes, then 18 spaces to fill the 20-byte field.
        QTest::addRow("ascii padded") << QStringLiteral("ab") << QByteArray("ab" + QByteArray(18, ' '));
        QTest::addRow("chinese two bytes each")
            << QStringLiteral("测试") << QByteArray("\xb2\xe2\xca\xd4" + QByteArray(16, ' '));
        // Ten Chinese characters fill the field exactly; the eleventh is cut whole.
        QTest::addRow("cut at a whole character")
            << QStringLiteral("测测测测测测测测测测试") << QByteArray("\xb2\xe2").repeated(10);
        // "a" takes 1 byte and nine Chinese characters take 18. The tenth would need bytes 20 and
        // 21, so it is dropped, and one space pads the field to 20.
        QTest::addRow("never half a character")
            << QStringLiteral("a测测测测测测测测测测") << QByteArray("a" + QByteArray("\xb2\xe2").repeated(9) + " ");
    }
    void gbkFieldBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Three routes must agree: Text20's bytes, encodeField, and decoding back, which matches
        // decode up to padding.
        QCOMPARE(Text20(text).toBytes(), bytes);
        QCOMPARE(gbk::encodeField(text, 20), bytes);
        QCOMPARE(Text20::fromBytes(bytes).rtrimmed(), gbk::decode(bytes).trimmed());
    }

    void gbkHelpers()
    {
        // Length counts GBK bytes: 1 for "a" and 2 for the Chinese character, giving 3.
        QCOMPARE(gbk::length(QStringLiteral("a测")), 3);
        QVERIFY(gbk::representable(QStringLiteral("学生 Tom")));
        QVERIFY(!gbk::representable(QStringLiteral("😀")));
        // Half a surrogate pair, as a damaged UTF-16 file gives: not stored.
        const QString lone = QStringLiteral("猫") + QChar(0xd90a);
        QVERIFY(!gbk::representable(lone));
        QCOMPARE(gbk::fit(lone, 20), gbk::Fit::NotRepresentable);
        // "ab" takes 2 bytes and each Chinese character 2. A 4-byte limit fits "ab测". A 3-byte
        // limit cannot fit the whole character, so only "ab" remains.
        QCOMPARE(gbk::fitBytes(QStringLiteral("ab测试"), 4), QStringLiteral("ab测"));
        QCOMPARE(gbk::fitBytes(QStringLiteral("ab测试"), 3), QStringLiteral("ab"));
        // A lead byte cut off by the end of the field is dropped, not shown as garbage.
        QCOMPARE(gbk::decode(QByteArray("ab\xb2")), QStringLiteral("ab"));
    }

    // CatalogHeader is 50 bytes: texts up to byte 40, then ScrambleVariant at 40, Version at 44
    // and BookCount at 48, all little-endian.
    void recordLayoutsAreByteExact()
    {
        CatalogHeader h;
        h.Text1 = QStringLiteral("T1");
        h.ScrambleVariant = -3;
        h.Version = 2.5f;
        h.BookCount = 7;
        const QByteArray hb = toBytes(h);
        QCOMPARE(hb.size(), 50);
        // -3 in 32-bit two's complement, lowest byte first.
        QCOMPARE(hb.mid(40, 4), QByteArray("\xfd\xff\xff\xff", 4));
        QCOMPARE(hb.mid(44, 4), QByteArray("\x00\x00\x20\x40", 4)); // 2.5f little-endian
        QCOMPARE(hb.mid(48, 2), QByteArray("\x07\x00", 2));
        const CatalogHeader back = fromBytes<CatalogHeader>(hb);
        QCOMPARE(back.ScrambleVariant, -3);
        QCOMPARE(back.Version, 2.5f);
        QCOMPARE(back.BookCount, qint16(7));
        QCOMPARE(back.Text1.rtrimmed(), QStringLiteral("T1"));

        // BookEntry is 64 bytes, with the file name at 40 and the word count at 60. 3739 is
        // 0x0E9B, stored as 9b 0e 00 00.
        BookEntry b;
        b.Title = QStringLiteral("四级");
        b.FileName = QStringLiteral("e04.lib");
        b.WordCount = 3739;
        const QByteArray bb = toBytes(b);
        QCOMPARE(bb.size(), 64);
        QCOMPARE(bb.mid(40, 7), QByteArray("e04.lib"));
        QCOMPARE(bb.mid(60, 4), QByteArray("\x9b\x0e\x00\x00", 4));

        LibraryHeader l;
        l.WordCount = 51;
        QCOMPARE(toBytes(l).size(), 68);
        // The library header is 68 bytes with WordCount at 64. 51 is 0x33.
        QCOMPARE(toBytes(l).mid(64, 4), QByteArray("\x33\x00\x00\x00", 4));
        QCOMPARE(toBytes(WordRecord()).size(), 60);
        QCOMPARE(toBytes(StudentFileHeader()).size(), 22);
        QCOMPARE(toBytes(StudentRecord()).size(), 44);

        // A record cut short by the end of a file reads as empty texts and zeros.
        const BookEntry shortEntry = fromBytes<BookEntry>(bb.left(10));
        QCOMPARE(shortEntry.WordCount, 0);
        QVERIFY(shortEntry.FileName.isBlank());
    }

    void sectionsAndPositions()
    {
        // The numbers fit 69 + 1500 × (section − 1) + 60 × (word − 1), which gives sections of 25
        // words of 60 bytes each. For example, section 3, word 1 gives 69 + 3000 = 3069.
        QCOMPARE(wordPosition(3, 1), qint64(3069));
        QCOMPARE(wordPosition(1, 1), qint64(69));
        QCOMPARE(wordPosition(2, 25), qint64(69 + 1500 + 60 * 24));
        QCOMPARE(sectionCount(0), 0);
        // sectionCount rounds up by 25: 50 gives 2 and 51 gives 3. Zero or a negative count gives
        // 0.
        QCOMPARE(sectionCount(25), 1);
        QCOMPARE(sectionCount(50), 2);
        QCOMPARE(sectionCount(51), 3);
        QCOMPARE(sectionCount(-5), 0);
    }

    void loadCatalogAppendsCustomLibraryOnce()
    {
        TestEnvironment env;
        // The catalogue lists two books, and e99.lib is the custom library, written with 4 words.
        writeCatalog(env.path("e00.lib"),
                     {{QStringLiteral("小学英语词汇"), QStringLiteral("e01.lib"), 816},
                      {QStringLiteral("初中英语词汇"), QStringLiteral("e02.lib"), 1420}},
                     3, 2.5f);
        writeLibrary(env.path("e99.lib"), QStringLiteral("自定义疑难词库"), numberedWords(4), 3);
        QVERIFY(LoadCatalog());
        // Loading twice still gives three books, so a reload does not append the custom library
        // again.
        QVERIFY(LoadCatalog());
        const SessionState &s = session();
        QCOMPARE(s.CatalogInfo.BookCount, qint16(3));
        QCOMPARE(s.Books.size(), 3);
        QCOMPARE(s.CatalogInfo.Version, 2.5f);
        QCOMPARE(s.Books[1].Title.trimmed(), QStringLiteral("初中英语词汇"));
        QCOMPARE(s.Books[1].WordCount, 1420);
        QCOMPARE(s.Books[2].FileName.rtrimmed(), QStringLiteral("e99.lib"));
        // The custom entry's title and word count come from the e99.lib file itself.
        QCOMPARE(s.Books[2].Title.trimmed(), QStringLiteral("自定义疑难词库"));
        QCOMPARE(s.Books[2].WordCount, 4);
    }

    // A count the file does not back up lists the books it holds: the one
    // cut short keeps what it holds, nothing is made up for the rest.
    void catalogueDeclaringMoreBooksThanItHoldsListsThoseItHolds()
    {
        TestEnvironment env;
        writeCatalog(env.path("e00.lib"),
                     {{QStringLiteral("小学英语词汇"), QStringLiteral("e01.lib"), 816},
                      {QStringLiteral("初中英语词汇"), QStringLiteral("e02.lib"), 1420}},
                     3);
        QByteArray bytes = fileBytes(env.path("e00.lib"));
        // Bytes 48 and 49 hold BookCount. 0xff then 0x7f is 32767 little-endian.
        bytes[48] = char(0xff); // BookCount 32767
        bytes[49] = char(0x7f);
        bytes.chop(10); // the second entry loses its file name's end and its count
        QFile f(env.path("e00.lib"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QVERIFY(LoadCatalog());
        const SessionState &s = session();
        // The session counts the entries actually read plus the custom library, not the declared
        // count.
        QCOMPARE(s.CatalogInfo.BookCount, qint16(3));
        QCOMPARE(s.Books.size(), 3);
        QCOMPARE(s.Books[1].Title.trimmed(), QStringLiteral("初中英语词汇"));
        QCOMPARE(s.Books[1].WordCount, 0);
        QCOMPARE(s.Books[2].FileName.rtrimmed(), QStringLiteral("e99.lib"));
        CatalogHeader header;
        QVector<BookEntry> books;
        // The raw reader keeps the declared count but returns only the two entries present in the
        // file.
        QVERIFY(readCatalogFile(env.path("e00.lib"), &header, &books));
        QCOMPARE(header.BookCount, qint16(32767));
        QCOMPARE(books.size(), 2);
    }

    void loadCatalogCreatesMissingCustomLibrary()
    {
        TestEnvironment env;
        // An empty catalogue with no e99.lib: loading creates the custom library as an empty file
        // and lists it with a blank title and 0 words.
        writeCatalog(env.path("e00.lib"), {}, 0);
        QVERIFY(!QFile::exists(env.path("e99.lib")));
        QVERIFY(LoadCatalog());
        QVERIFY(QFile::exists(env.path("e99.lib")));
        QCOMPARE(QFileInfo(env.path("e99.lib")).size(), 0);
        QCOMPARE(session().CatalogInfo.BookCount, qint16(1));
        QVERIFY(session().Books[0].Title.isBlank());
        QCOMPARE(session().Books[0].WordCount, 0);
    }

    void loadCatalogWithoutCatalogueFails()
    {
        TestEnvironment env;
        // Without a catalogue, loading fails and the session is left with no books and a count of
        // 0.
        QVERIFY(!LoadCatalog());
        QCOMPARE(session().CatalogInfo.BookCount, qint16(0));
        QVERIFY(session().Books.isEmpty());
    }

    void scrambleSelectsPairsByParity()
    {
        const WordRecord w = word(QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("phonetic"),
                                  QStringLiteral("一二三四五六七八九十"));
        // Odd variants, negative ones included, share a pair set; even ones the other.
        QCOMPARE(UnscrambleWord(w, 3), UnscrambleWord(w, -1));
        QCOMPARE(UnscrambleWord(w, 2), UnscrambleWord(w, 0));
        QVERIFY(!(UnscrambleWord(w, 3) == UnscrambleWord(w, 2)));
        // For every variant, scrambling changes the word but not its phonetic, and applying it a
        // second time gives back the original.
        for (qint32 v : {-2, -1, 0, 1, 2, 3}) {
            const WordRecord once = UnscrambleWord(w, v);
            QVERIFY(!(once == w));
            QCOMPARE(once.Phonetic, w.Phonetic);
            QCOMPARE(UnscrambleWord(once, v), w);
        }
        // Through the session's catalogue variant.
        TestEnvironment env;
        // 5 is odd, so the catalogue's variant picks the same pairs as variant 1.
        session().CatalogInfo.ScrambleVariant = 5;
        QCOMPARE(UnscrambleWord(w), UnscrambleWord(w, 1));
    }

    // Every field that fits its 20 bytes still fits, unchanged, after being
    // scrambled, written, read back and unscrambled.
    void scrambledFieldsSurviveTheirBytes()
    {
        const QString han = QStringLiteral("学习英语单词很有意思");
        // Variants 0 and 1 cover both parities. Each length and start point in the sample text is
        // tried.
        for (qint32 variant : {0, 1}) {
            for (int n = 1; n <= 10; ++n) {
                for (int shift = 0; shift < 10; ++shift) {
                    QString meaning;
                    for (int i = 0; i < n; ++i)
                        meaning += han.at((i + shift) % han.size());
                    // Mixed forms too: ASCII letters filling the room Chinese leaves.
                    const QString mixed = meaning.left(n / 2) + QString(20 - 2 * (n / 2), QLatin1Char('x'));
                    for (const QString &chinese : {meaning, mixed}) {
                        QVERIFY(gbk::length(chinese) <= 20);
                        const WordRecord plain = word(QStringLiteral("abandon"), {}, chinese);
                        // UnscrambleWord also scrambles, since applying it twice gives back the
                        // word. The scrambled record must still encode to 60 bytes and decode
                        // losslessly.
                        const QByteArray stored = toBytes(UnscrambleWord(plain, variant));
                        QCOMPARE(stored.size(), 60);
                        const WordRecord back = UnscrambleWord(fromBytes<WordRecord>(stored), variant);
                        QCOMPARE(back.Chinese.rtrimmed(), chinese);
                    }
                }
            }
            // English fields of every length from 1 to 20 must also survive the same round trip.
            for (int n = 1; n <= 20; ++n) {
                const QString english = QStringLiteral("abcdefghijklmnopqrst").left(n);
                const QByteArray stored = toBytes(UnscrambleWord(word(english), variant));
                QCOMPARE(UnscrambleWord(fromBytes<WordRecord>(stored), variant).English.rtrimmed(), english);
            }
        }
    }

    void libraryFileRoundTrip()
    {
        TestEnvironment env;
        writeLibrary(env.path("b.lib"), QStringLiteral("书"), numberedWords(51), 1);
        // 68 header bytes plus 51 words of 60 bytes each gives 3128.
        QCOMPARE(QFileInfo(env.path("b.lib")).size(), 68 + 51 * 60);
        LibraryFile lib;
        QVERIFY(readLibraryFile(env.path("b.lib"), &lib));
        QCOMPARE(lib.header.WordCount, 51);
        QCOMPARE(lib.words.size(), 51);
        QCOMPARE(sectionCount(lib.header.WordCount), 3);
        // Word 51 is the last, the one word in the third section, and it reads back with variant
        // 1, as written.
        QCOMPARE(UnscrambleWord(lib.words[50], 1).English.rtrimmed(), QStringLiteral("w51"));
        // Serialising what was read reproduces the file byte for byte.
        QCOMPARE(libraryBytes(lib), fileBytes(env.path("b.lib")));
    }
};

QTEST_GUILESS_MAIN(tst_library)
#include "tst_library.moc"
