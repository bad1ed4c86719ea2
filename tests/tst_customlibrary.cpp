/*
 * Checks the custom library file e99.lib as the add and delete calls leave it on disk, byte by
 * byte, and the dialog that collects a new word. The file is a 68-byte header (a 20-byte
 * signature, a 4-byte version, a 40-byte title and a little-endian word count) followed by 60-byte
 * records. An add appends one record and a delete removes every copy of a word, moving later
 * records up. A failed read or write leaves the old bytes and no stray file behind. Each test sets
 * the scramble variant in the session first, so the bytes it expects match what the library code
 * writes.
 */
#include "data/customlibrary.h"
#include "kit/mainbas.h"
#include "study/frmAddWord.h"
#include "tests/testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Set as CatalogInfo.ScrambleVariant in every library test and handed to writeLibrary and
// UnscrambleWord, so the expected records and the written ones are scrambled alike.
constexpr qint32 Variant = 3;

// Builds the bytes one at a time through an unsigned cast, so negative counts come out in two's
// complement: le32(3) gives 03 00 00 00 and le32(-5) gives FB FF FF FF.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xff);
    return b;
}

// The stored bytes of a plain word: English and Chinese scrambled, GBK,
// blank-padded to 20 bytes each.
QByteArray storedRecord(const WordRecord &plain)
{
    // Used as the expected bytes of an appended record, so a test compares whole records and never
    // decodes the scramble itself.
    return toBytes(UnscrambleWord(plain, Variant));
}

} // namespace

class tst_customlibrary : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, so a dialog that a test leaves open fails
    // that test.
    void cleanup() { verifyNoWindowLeftOpen(); }

    void addToEmptyLibrary_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addRow("no e99.lib yet") << false;
        QTest::addRow("empty e99.lib") << true;
    }
    // A missing file and a zero-byte file must both end up with a fresh header, holding a count of
    // one.
    void addToEmptyLibrary()
    {
        QFETCH(bool, fileExists);
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        if (fileExists) {
            QFile f(env.path("e99.lib"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const WordRecord w = word("apple", "5pl", "苹果");
        QCOMPARE(AddToCustomLibrary(w), CustomLibraryChange::Added);

        const QByteArray bytes = fileBytes(env.path("e99.lib"));
        // One 68-byte header plus one 60-byte record gives 128 bytes.
        QCOMPARE(bytes.size(), 68 + 60);
        // Header: empty signature, version 0, empty title, one word.
        QCOMPARE(bytes.left(20), QByteArray(20, ' '));
        QCOMPARE(bytes.mid(20, 4), QByteArray(4, '\0'));
        QCOMPARE(bytes.mid(24, 40), QByteArray(40, ' '));
        QCOMPARE(bytes.mid(64, 4), le32(1));
        QCOMPARE(bytes.mid(68), storedRecord(w));
        // The phonetic field is stored as it is; the English one scrambled.
        QCOMPARE(bytes.mid(88, 20), QByteArray("5pl").append(17, ' '));
        QVERIFY(bytes.mid(68, 20) != QByteArray("apple").append(15, ' '));
        // Only e99.lib is left, so no temporary file survives the write.
        QCOMPARE(folderEntries(env.folder()), QStringList{"e99.lib"});
        QVERIFY(env.messages.shown().isEmpty());
    }

    void addAppendsAndKeepsHeader()
    {
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        const QVector<WordRecord> words = numberedWords(2);
        writeLibrary(env.path("e99.lib"), QStringLiteral("我的疑难词"), words, Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));

        const WordRecord w = word("Zebra", "", "斑马");
        QCOMPARE(AddToCustomLibrary(w), CustomLibraryChange::Added);
        const QByteArray after = fileBytes(env.path("e99.lib"));
        // Two old records plus the new one give 68 + 3 × 60 = 248 bytes; only the count at offset
        // 64 changes in the header.
        QCOMPARE(after.size(), 68 + 3 * 60);
        QCOMPARE(after.left(64), before.left(64)); // signature, version, title untouched
        QCOMPARE(after.mid(64, 4), le32(3));
        // Both old records, bytes 68 to 187, are left as they were, and the new one starts at 188
        // = 68 + 2 × 60.
        QCOMPARE(after.mid(68, 120), before.mid(68, 120));
        QCOMPARE(after.mid(188), storedRecord(w));
    }

    void duplicateEnglish_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<bool>("accepted");
        // clang-format off
        QTest::addRow("same English, other meaning") << "w2" << "别的意思" << false;
        QTest::addRow("differs in letter case") << "W2" << "义2" << true;
        QTest::addRow("differs by a leading blank") << " w2" << "义2" << true;
        // clang-format on
    }
    void duplicateEnglish()
    {
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QFETCH(bool, accepted);
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        writeLibrary(env.path("e99.lib"), QStringLiteral("t"), numberedWords(3), Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));

        QCOMPARE(AddToCustomLibrary(word(english, "", chinese)),
                 accepted ? CustomLibraryChange::Added : CustomLibraryChange::Duplicate);
        const QByteArray after = fileBytes(env.path("e99.lib"));
        if (accepted)
            QCOMPARE(after.size(), before.size() + 60);
        else
            QCOMPARE(after, before);
        QVERIFY(env.messages.shown().isEmpty()); // the window that asked tells the user
    }

    void deleteMovesLaterRecordsUp_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted"); // 1-based
        QTest::addRow("the only word") << 1 << 1;
        QTest::addRow("first of three") << 3 << 1;
        QTest::addRow("middle of five") << 5 << 3;
        QTest::addRow("last of four") << 4 << 4;
    }
    // The expected file is the old first 64 bytes, the count less one, and every other record in
    // its old order. For example, deleting the third of five keeps records 1, 2, 4 and 5, which is
    // 68 + 240 = 308 bytes.
    void deleteMovesLaterRecordsUp()
    {
        QFETCH(int, count);
        QFETCH(int, deleted);
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        const QVector<WordRecord> words = numberedWords(count);
        writeLibrary(env.path("e99.lib"), QStringLiteral("疑难"), words, Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));

        QCOMPARE(DeleteFromCustomLibrary(words[deleted - 1]), CustomLibraryChange::Deleted);
        QByteArray expected = before.left(64) + le32(count - 1);
        for (int k = 1; k <= count; ++k)
            if (k != deleted)
                expected += before.mid(68 + 60 * (k - 1), 60);
        QCOMPARE(fileBytes(env.path("e99.lib")), expected);
        QCOMPARE(expected.size(), 68 + 60 * (count - 1));
        QCOMPARE(folderEntries(env.folder()), QStringList{"e99.lib"});
    }

    // NotFound must leave the bytes untouched; the file is not rewritten with the same content.
    void deleteOfAbsentWordLeavesFile()
    {
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        writeLibrary(env.path("e99.lib"), QStringLiteral("t"), numberedWords(2), Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));
        QCOMPARE(DeleteFromCustomLibrary(word("nothere")), CustomLibraryChange::NotFound);
        QCOMPARE(fileBytes(env.path("e99.lib")), before);
    }

    // A leftover e999.lib is written before the add, and afterwards only e99.lib remains, so the
    // add does not keep the stale file.
    void staleTemporaryFileIsCleared()
    {
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        QFile stale(env.path("e999.lib"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("left over");
        stale.close();
        QCOMPARE(AddToCustomLibrary(word("one", "", "一")), CustomLibraryChange::Added);
        QCOMPARE(folderEntries(env.folder()), QStringList{"e99.lib"});
    }

    // A row's fault "full:N" caps the file size at N bytes, "folder" makes the folder read-only,
    // "file" makes e99.lib read-only, and "unreadable" also takes away read access. The message is
    // FileErrorText's reason followed by the outcome line.
    void failedWriteKeepsOldLibrary_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral("无法保存自定义疑难词库文件 e99.lib：磁盘空间不足。");
        const QString denied = QStringLiteral("无法保存自定义疑难词库文件 e99.lib：没有写入所在文件夹的权限。");
        const QString readOnly = QStringLiteral("无法保存自定义疑难词库文件 e99.lib：文件是只读的。");
        const QString unreadable = QStringLiteral("无法读取自定义疑难词库文件 e99.lib：没有读取该文件的权限。");
        const QString added = QStringLiteral("  \n  这个词没有加入，原来的文件没有改动。");
        const QString deleted = QStringLiteral("  \n  这个词没有删除，原来的文件没有改动。");
        QTest::addRow("full disk, add") << "full:0" << true << full + added;
        QTest::addRow("full disk, delete") << "full:0" << false << full + deleted;
        QTest::addRow("disk full part way, add") << "full:150" << true << full + added;
        QTest::addRow("disk full part way, delete") << "full:100" << false << full + deleted;
        QTest::addRow("read-only folder, add") << "folder" << true << denied + added;
        QTest::addRow("read-only folder, delete") << "folder" << false << denied + deleted;
        QTest::addRow("read-only file, add") << "file" << true << readOnly + added;
        QTest::addRow("read-only file, delete") << "file" << false << readOnly + deleted;
        QTest::addRow("unreadable file, add")
            << "unreadable" << true << unreadable + QStringLiteral("  \n  这个词没有加入。");
    }
    void failedWriteKeepsOldLibrary()
    {
        QFETCH(QString, fault);
        QFETCH(bool, add);
        QFETCH(QString, message);
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        const QVector<WordRecord> words = numberedWords(3);
        writeLibrary(env.path("e99.lib"), QStringLiteral("疑难"), words, Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));

        CustomLibraryChange change;
        FileError error;
        {
            PermissionsEnforced asUser;
            // Only one of the two guards is set. Both are released at the end of the block, before
            // the file is compared, so the checks below read it normally.
            std::optional<FileSizeLimit> full;
            std::optional<ReadOnlyPath> locked;
            if (fault.startsWith(QLatin1String("full:")))
                full.emplace(fault.mid(5).toLongLong());
            else if (fault == QLatin1String("folder"))
                locked.emplace(env.folder());
            else
                locked.emplace(env.path("e99.lib"), fault == QLatin1String("unreadable"));
            // Confirms that the folder lock really took effect; otherwise the "folder" rows would
            // pass without testing anything.
            if (fault == QLatin1String("folder"))
                QVERIFY(!canCreateFileIn(env.folder()));
            change =
                add ? AddToCustomLibrary(word("new", "", "新"), &error) : DeleteFromCustomLibrary(words[1], &error);
        }
        // Only the unreadable file fails on reading; every other fault fails when the file is
        // written.
        QCOMPARE(change, fault == QLatin1String("unreadable") ? CustomLibraryChange::ReadFailed
                                                              : CustomLibraryChange::WriteFailed);
        // After every fault the bytes are as before and no temporary file remains.
        QCOMPARE(fileBytes(env.path("e99.lib")), before);
        QCOMPARE(folderEntries(env.folder()), QStringList{"e99.lib"});
        // The reason, as the window that asked words it.
        const QString text = FileErrorText(error, QStringLiteral("自定义疑难词库文件"),
                                           add ? QStringLiteral("这个词没有加入") : QStringLiteral("这个词没有删除"));
        // FileErrorText's line breaks are widened to "  \n  " so that the result matches the
        // message rows.
        QCOMPARE(QString(text).replace(QLatin1Char('\n'), QStringLiteral("  \n  ")), message);
        QVERIFY(env.messages.shown().isEmpty());
    }

    void largeLibraryIsRewrittenInSlices()
    {
        // More records than one slice, an odd count, and a duplicate of the
        // deleted word far from the first: every copy goes.
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        QVector<WordRecord> words = numberedWords(2500);
        // The copy at index 2100 lies far past the first slice, so the rewrite must find
        // duplicates across slices: deleting words[7] removes both, leaving 2498 records.
        words[2100] = words[7];
        writeLibrary(env.path("e99.lib"), QStringLiteral("大词库"), words, Variant);
        const QByteArray before = fileBytes(env.path("e99.lib"));

        QCOMPARE(DeleteFromCustomLibrary(words[7]), CustomLibraryChange::Deleted);
        QByteArray expected = before.left(64) + le32(2498);
        for (int k = 0; k < 2500; ++k)
            if (k != 7 && k != 2100)
                expected += before.mid(68 + 60 * k, 60);
        QCOMPARE(fileBytes(env.path("e99.lib")), expected);

        // words[2499] is still stored, so adding it is refused. words[7] is gone now, so adding it
        // appends it at the end with the count 2499.
        QCOMPARE(AddToCustomLibrary(words[2499]), CustomLibraryChange::Duplicate);
        QCOMPARE(AddToCustomLibrary(words[7]), CustomLibraryChange::Added);
        QCOMPARE(fileBytes(env.path("e99.lib")),
                 expected.left(64) + le32(2499) + expected.mid(68) + storedRecord(words[7]));
    }

    // The kept count is the declared count limited to the three whole records and never below
    // zero: 2147483647 keeps 3, -5 keeps 0 and 2 keeps 2.
    void headerCountIsTrustedOnlyAsFarAsTheRecordsGo_data()
    {
        QTest::addColumn<qint32>("declared");
        QTest::addColumn<int>("kept"); // records of the three held that count
        QTest::addRow("more than held") << qint32(2147483647) << 3;
        QTest::addRow("negative") << qint32(-5) << 0;
        QTest::addRow("fewer than held") << qint32(2) << 2;
    }
    void headerCountIsTrustedOnlyAsFarAsTheRecordsGo()
    {
        QFETCH(qint32, declared);
        QFETCH(int, kept);
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        writeLibrary(env.path("e99.lib"), QStringLiteral("t"), numberedWords(3), Variant);
        QByteArray bytes = fileBytes(env.path("e99.lib"));
        bytes.replace(64, 4, le32(declared));
        // Four bytes are far short of a 60-byte record, so the tail is never counted as a word.
        bytes += "tail"; // a record cut short is not one
        QFile f(env.path("e99.lib"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        QCOMPARE(AddToCustomLibrary(word("new", "", "新")), CustomLibraryChange::Added);
        // The add rewrites the file from the records it trusted: for "fewer than held" that is the
        // old 64 bytes, a count of 3, records 1 and 2, and the new word, with record 3 and the
        // tail dropped.
        QCOMPARE(fileBytes(env.path("e99.lib")),
                 bytes.left(64) + le32(kept + 1) + bytes.mid(68, 60 * kept) + storedRecord(word("new", "", "新")));
    }

    // The add-word dialog.

    void addWordRefusesBlankFields_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        // clang-format off
        QTest::addRow("both empty") << "" << "";
        QTest::addRow("English only blanks") << "   " << "苹果";
        QTest::addRow("Chinese only blanks") << "apple" << "  ";
        // clang-format on
    }
    // A blank field shows the warning, keeps the dialog open with Success false and leaves
    // session().NewWord as it was.
    void addWordRefusesBlankFields()
    {
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        TestEnvironment env;
        session().NewWord = word("keep", "", "保留");
        frmAddWord dialog;
        dialog.show();
        QTest::keyClicks(dialog.englishtext, english);
        dialog.chinesetext->setText(chinese); // the test keyboard types Latin letters only
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{"  新词的英文,和中文不能为空,请填写完整!  "});
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Success);
        QCOMPARE(dialog.englishtext->text(), english);
        QCOMPARE(session().NewWord, word("keep", "", "保留"));
    }

    // Both fields take at most 19 characters. The stored English keeps its leading blanks and is
    // padded to 20 characters ("  ice cream" is 11 plus 9 blanks), the Chinese is 3 characters
    // plus 17 blanks, and the phonetic field is 20 blanks.
    void addWordStoresTextAsTyped()
    {
        TestEnvironment env;
        frmAddWord dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("填加新词"));
        QCOMPARE(dialog.englishtext->maxLength(), 19);
        QCOMPARE(dialog.chinesetext->maxLength(), 19);
        QTest::keyClicks(dialog.englishtext, "  ice cream");
        dialog.chinesetext->setText(QStringLiteral("冰淇淋"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        QVERIFY(dialog.Success);
        QVERIFY(!dialog.isVisible());
        QVERIFY(env.messages.shown().isEmpty());
        QCOMPARE(session().NewWord.English.text(), QStringLiteral("  ice cream         "));
        QCOMPARE(session().NewWord.Chinese.text(), QStringLiteral("冰淇淋") + QString(17, QLatin1Char(' ')));
        QCOMPARE(session().NewWord.Phonetic.text(), QString(20, QLatin1Char(' ')));

        // Shown again and closed by its frame: no success, NewWord kept.
        dialog.show();
        QVERIFY(dialog.close());
        QVERIFY(!dialog.Success);
        QCOMPARE(session().NewWord.English.trimmed(), QStringLiteral("ice cream"));
    }

    void addWordRefusesWhatTheFieldCannotHold_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("warning");
        // clang-format off
        QTest::addRow("English not in GBK") << "smile😀" << "微笑" << "  英文中有词库无法保存的字符,请修改后再填加!  ";
        QTest::addRow("Chinese not in GBK") << "smile" << "微笑😀" << "  中文中有词库无法保存的字符,请修改后再填加!  ";
        // Eleven Chinese characters take 2 bytes each in GBK, 22 bytes in all, two more than the
        // field holds.
        QTest::addRow("Chinese of 22 bytes")
            << "long" << "一二三四五六七八九十一"
            << "  中文太长了,词库最多保存20个字节(一个汉字占两个字节),请缩短后再填加!  ";
        // clang-format on
    }
    void addWordRefusesWhatTheFieldCannotHold()
    {
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QFETCH(QString, warning);
        TestEnvironment env;
        frmAddWord dialog;
        dialog.show();
        dialog.englishtext->setText(english);
        dialog.chinesetext->setText(chinese);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{warning});
        QVERIFY(!dialog.Success);
        QVERIFY(dialog.isVisible());
    }

    // Ten characters are exactly 20 GBK bytes, the most a field holds; they are accepted, stored,
    // and read back through the scramble unchanged.
    void addWordTenChineseCharactersFit()
    {
        TestEnvironment env;
        session().CatalogInfo.ScrambleVariant = Variant;
        frmAddWord dialog;
        dialog.show();
        dialog.englishtext->setText(QStringLiteral("ten"));
        dialog.chinesetext->setText(QStringLiteral("一二三四五六七八九十"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        QVERIFY(dialog.Success);
        // Stored and read back whole, scramble and all.
        QCOMPARE(AddToCustomLibrary(session().NewWord), CustomLibraryChange::Added);
        LibraryFile lib;
        QVERIFY(readLibraryFile(env.path("e99.lib"), &lib));
        QCOMPARE(UnscrambleWord(lib.words.at(0)).Chinese.trimmed(), QStringLiteral("一二三四五六七八九十"));
    }

    // The speak button with no English shows a warning and says nothing; with "  apple " it speaks
    // the trimmed "apple" and leaves the dialog open.
    void addWordSpeaks()
    {
        TestEnvironment env;
        frmAddWord dialog;
        dialog.show();
        QTest::mouseClick(dialog.Command3, Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{"  请填写英文单词,以便读词!  "});
        QVERIFY(env.speech.spoken.isEmpty());
        QTest::keyClicks(dialog.englishtext, "  apple ");
        QTest::mouseClick(dialog.Command3, Qt::LeftButton);
        QCOMPARE(env.speech.spoken, QStringList{"apple"});
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(tst_customlibrary)
#include "tst_customlibrary.moc"
