// Damaged data files load without crashing, hanging or allocating wildly.
#include "data/students.h"
#include "data/words.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>
#include <sys/resource.h>

namespace {
// A failed open records a test failure and returns from put alone, so the calling test runs on and
// fails on its own checks.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Little-endian through qToLittleEndian: le32(1) gives 01 00 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(qint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A 68-byte library header (20-byte signature, 4 zero bytes, 40-byte blank title, then the count)
// that claims any word count, whatever follows it.
QByteArray libraryHeaderClaiming(qint32 words)
{
    return QByteArray(20, 'S') + QByteArray(4, '\0') + QByteArray(40, ' ') + le32(words);
}

// On Linux, ru_maxrss is the peak resident size in kilobytes, so a difference of two readings
// shows only growth past the earlier peak.
long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
} // namespace

class tst_corrupt : public QObject
{
    Q_OBJECT
private slots:
    void damagedFilesLoad_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<QByteArray>("students");
        const QByteArray cat = QByteArray(40, ' ') + le32(1) + QByteArray(4, '\0');
        // Seven bytes repeated to 63 and cut to 60, the size of one library record.
        const QByteArray badGbk = QByteArray("\xff\xfe\x81\x20\x80\x00\xa1", 7).repeated(9).left(60);
        QTest::addRow("all empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::addRow("short headers") << cat.left(45) << QByteArray(30, 'x') << QByteArray(10, 'y');
        // The book claims two billion words but holds one 60-byte record, and the student file
        // claims 32767 students in 44 bytes.
        QTest::addRow("absurd counts") << (cat + le16(32767)) << (libraryHeaderClaiming(2000000000) + badGbk)
                                       << (QByteArray(20, ' ') + le16(32767) + QByteArray(44, 'z'));
        QTest::addRow("negative counts") << (cat + le16(-5)) << (libraryHeaderClaiming(-7) + badGbk)
                                         << (QByteArray(20, ' ') + le16(-3));
        QTest::addRow("invalid GBK everywhere")
            << (QByteArray(40, '\xff') + le32(1) + QByteArray(4, '\0') + le16(1) + badGbk.left(60) + le32(3))
            << (QByteArray(64, '\xa1') + le32(3) + badGbk.repeated(3))
            << (QByteArray(20, '\x81') + le16(1) + badGbk.left(44));
    }
    void damagedFilesLoad()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QByteArray, book);
        QFETCH(QByteArray, students);
        TestEnvironment env;
        put(env.path("e00.lib"), catalogue);
        put(env.path("e99.lib"), book);
        put(env.path("book.lib"), book);
        put(env.path("u00.lib"), students);
        const long before = maxRssKb();

        LoadCatalog();
        SessionState &s = session();
        QVERIFY(s.CatalogInfo.BookCount >= 0);
        QVERIFY(s.Books.size() <= 32767);
        QCOMPARE(s.Books.size(), int(s.CatalogInfo.BookCount));

        LibraryFile lib;
        QVERIFY(readLibraryFile(env.path("book.lib"), &lib));
        // The word count is bounded by whole 60-byte records after the 68-byte header. For
        // example, 128 bytes allow 1, and a file shorter than 68 bytes gives a negative bound that
        // qMax turns into 0.
        QVERIFY(lib.words.size() <= qMax<qint64>(0, (book.size() - 68) / 60));

        s.CurrentStudent.BookFile = QStringLiteral("book.lib");
        // Sections past the end and below 1 must still load a word list whose size matches
        // CurrentWordCount.
        for (int section : {1, 2, 80000000, -4}) {
            s.CurrentStudent.Section = section;
            LoadSectionWords();
            QCOMPARE(s.CurrentWords.size(), int(s.CurrentWordCount));
            // Even an empty or damaged book yields between 1 and 25 words.
            QVERIFY(s.CurrentWordCount >= 1 && s.CurrentWordCount <= 25);
        }
        s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
        s.CurrentTestRange.FromSection = 1;
        s.CurrentTestRange.ToSection = 2000000;
        // The range reaches far beyond any section the book could hold; the picked indexes must
        // still match the loaded count.
        LoadTestWords();
        QCOMPARE(s.CurrentWords.size(), int(s.CurrentWordCount));
        QCOMPARE(s.PickedIndexes.size(), int(s.CurrentWordCount));
        ShuffleWords();

        QVector<StudentRecord> list;
        QVERIFY(ReadStudents(&list));
        // Student records are 44 bytes after a 22-byte header, so the list cannot outgrow the
        // file: 66 bytes allow at most one.
        QVERIFY(list.size() <= qMax<qint64>(0, (students.size() - 22) / 44));

        // Nothing above may cost more than a few megabytes.
        QVERIFY2(maxRssKb() - before < 64 * 1024, qPrintable(QString::number(maxRssKb() - before)));
    }
};

QTEST_GUILESS_MAIN(tst_corrupt)
#include "tst_corrupt.moc"
