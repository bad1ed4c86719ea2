// Which folder holds which file: the portable program folder keeps everything
// beside the program; an installed tree, or a program folder this user may not
// write, keeps the user's files in the user's data folder and only reads the
// shipped ones.
#include "data/customlibrary.h"
#include "data/dictionary.h"
#include "data/folders.h"
#include "data/students.h"
#include "data/words.h"
#include "study/frmGenDict.h"
#include "tests/testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <optional>

namespace {

constexpr qint32 Variant = 3;

// An installed tree under root: lib/quillbay (the executable's folder) and
// share/quillbay (the shipped files), and home/data for the user's files.
struct Tree
{
    explicit Tree(const QString &root)
        : program(root + QStringLiteral("/lib/quillbay")), installed(root + QStringLiteral("/share/quillbay")),
          data(root + QStringLiteral("/home/data"))
    {
        QDir().mkpath(program);
        QDir().mkpath(installed);
    }
    QString program, installed, data;
};

// A catalogue of one book of 30 words, and the custom library's starting copy.
void shipBooks(const QString &folder, float version)
{
    writeCatalog(folder + QStringLiteral("/e00.lib"), {{QStringLiteral("书"), QStringLiteral("e01.lib"), 30}}, Variant,
                 version);
    writeLibrary(folder + QStringLiteral("/e01.lib"), QStringLiteral("测试书"), numberedWords(30), Variant);
    writeLibrary(folder + QStringLiteral("/e99.lib"), QStringLiteral("自定义疑难词库"), {}, Variant);
}

// Every file under folder with a checksum of its bytes.
QStringList checksums(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.append(QDir(folder).relativeFilePath(path) + QLatin1Char(' ') +
                   QString::fromLatin1(QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex()));
    }
    out.sort();
    return out;
}

StudentRecord student(const QString &name)
{
    StudentRecord r;
    r.Name = name;
    r.BookFile = QStringLiteral("e01.lib");
    r.Section = 1;
    return r;
}

void generateDictionary()
{
    frmGenDict d;
    d.show();
    click(&d, QStringLiteral("Command1"));
    QVERIFY(!d.isVisible());
}

} // namespace

class tst_folders : public QObject
{
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<bool>("catalogueBeside");    // e00.lib beside the executable
        QTest::addColumn<bool>("catalogueInstalled"); // e00.lib in ../../share/quillbay
        QTest::addColumn<bool>("programReadOnly");    // the executable's folder may not be written
        QTest::addColumn<QString>("shipped");         // "program" or "installed"
        QTest::addColumn<QString>("user");            // "program" or "data"

        QTest::addRow("portable") << true << false << false << QStringLiteral("program") << QStringLiteral("program");
        QTest::addRow("portable, read-only")
            << true << false << true << QStringLiteral("program") << QStringLiteral("data");
        QTest::addRow("portable beside an installed tree")
            << true << true << false << QStringLiteral("program") << QStringLiteral("program");
        QTest::addRow("installed") << false << true << false << QStringLiteral("installed") << QStringLiteral("data");
        QTest::addRow("installed, read-only")
            << false << true << true << QStringLiteral("installed") << QStringLiteral("data");
        QTest::addRow("no catalogue anywhere")
            << false << false << false << QStringLiteral("program") << QStringLiteral("program");
    }
    void decision()
    {
        QFETCH(bool, catalogueBeside);
        QFETCH(bool, catalogueInstalled);
        QFETCH(bool, programReadOnly);
        QFETCH(QString, shipped);
        QFETCH(QString, user);

        QTemporaryDir root;
        const Tree tree(root.path());
        if (catalogueBeside)
            shipBooks(tree.program, 2.0f);
        if (catalogueInstalled)
            shipBooks(tree.installed, 2.0f);
        const auto folder = [&](const QString &which) {
            return which == QLatin1String("program")     ? tree.program
                   : which == QLatin1String("installed") ? QDir::cleanPath(tree.installed)
                                                         : tree.data;
        };

        DataFolders found;
        {
            PermissionsEnforced asUser;
            std::optional<ReadOnlyPath> locked;
            if (programReadOnly) {
                locked.emplace(tree.program);
                QVERIFY(!canCreateFileIn(tree.program));
            }
            found = locateDataFolders(tree.program, tree.data);
        }
        QCOMPARE(found.shipped, folder(shipped));
        QCOMPARE(found.user, folder(user));
        // The user's data folder is made only when it is used, and the test
        // for a writable folder leaves nothing behind.
        QCOMPARE(QFileInfo(tree.data).isDir(), user == QLatin1String("data"));
        const QStringList shippedFiles{"e00.lib", "e01.lib", "e99.lib"};
        QCOMPARE(folderEntries(tree.program), catalogueBeside ? shippedFiles : QStringList());
        // No home folder known: the user's files stay with the shipped ones.
        QCOMPARE(locateDataFolders(tree.program, QString()).user, folder(shipped));
    }

    // A day's work in an installed tree that only root may write: every file
    // the program writes lands in the user's data folder, the custom library
    // starts as the shipped copy, and the shipped files stay as they were.
    void installedTreeKeepsTheUsersFilesApart()
    {
        TestEnvironment env;
        const Tree tree(env.folder());
        shipBooks(tree.installed, 2.0f);
        const QStringList before = checksums(tree.installed);

        PermissionsEnforced asUser;
        ReadOnlyPath lockedShare(tree.installed);
        ReadOnlyPath lockedProgram(tree.program);
        QVERIFY(!canCreateFileIn(tree.installed));
        session().Folders = locateDataFolders(tree.program, tree.data);

        QVERIFY(LoadCatalog());
        QCOMPARE(session().Books.last().Title.trimmed(), QStringLiteral("自定义疑难词库"));
        QCOMPARE(fileBytes(tree.data + QStringLiteral("/e99.lib")),
                 fileBytes(tree.installed + QStringLiteral("/e99.lib")));

        session().CurrentStudent = student(QStringLiteral("林晓英"));
        QVERIFY(AddStudent());
        QVERIFY(LoadSectionWords());
        QCOMPARE(session().CurrentWordCount, qint16(25));
        QCOMPARE(session().CurrentWords[0].English.rtrimmed(), QStringLiteral("w1"));
        QCOMPARE(AddToCustomLibrary(session().CurrentWords[0]), CustomLibraryChange::Added);
        generateDictionary();

        QCOMPARE(folderEntries(tree.data), (QStringList{"dict.lib", "e99.lib", "u00.lib"}));
        QVector<StudentRecord> students;
        QVERIFY(ReadStudents(&students));
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].Name.rtrimmed(), QStringLiteral("林晓英"));
        QVERIFY(!dictionaryOutdated(tree.data + QStringLiteral("/dict.lib"), 2.0f));
        QCOMPARE(checksums(tree.installed), before);
        QCOMPARE(folderEntries(tree.program), QStringList{});

        // The custom library is then studied from the user's copy.
        session().CurrentStudent.BookFile = CustomLibraryFileName;
        QVERIFY(LoadSectionWords());
        QCOMPARE(session().CurrentLibrary.WordCount, 1);
    }

    // A newer version of the program: changed books, a new catalogue version
    // and another starting copy of the custom library. The user's students and
    // custom library stay as they were; the dictionary is outdated, so it is
    // made again the next time it is opened, from the new books.
    void upgradeKeepsTheUsersFiles()
    {
        TestEnvironment env;
        const Tree tree(env.folder());
        shipBooks(tree.installed, 2.0f);
        session().Folders = locateDataFolders(tree.program, tree.data);
        QVERIFY(session().Folders.separate());
        QVERIFY(LoadCatalog());
        session().CurrentStudent = student(QStringLiteral("Tom"));
        QVERIFY(AddStudent());
        QCOMPARE(AddToCustomLibrary(word(QStringLiteral("quill"), {}, QStringLiteral("羽毛笔"))),
                 CustomLibraryChange::Added);
        generateDictionary();
        const QByteArray students = fileBytes(tree.data + QStringLiteral("/u00.lib"));
        const QByteArray custom = fileBytes(tree.data + QStringLiteral("/e99.lib"));
        const QByteArray oldDictionary = fileBytes(tree.data + QStringLiteral("/dict.lib"));

        writeCatalog(tree.installed + QStringLiteral("/e00.lib"),
                     {{QStringLiteral("书"), QStringLiteral("e01.lib"), 31}}, Variant, 2.1f);
        writeLibrary(tree.installed + QStringLiteral("/e01.lib"), QStringLiteral("测试书"),
                     numberedWords(30) + QVector<WordRecord>{word(QStringLiteral("added"))}, Variant);
        writeLibrary(tree.installed + QStringLiteral("/e99.lib"), QStringLiteral("新的词库"),
                     {word(QStringLiteral("x"))}, Variant);

        session() = SessionState(); // the next start
        session().Folders = locateDataFolders(tree.program, tree.data);
        QVERIFY(LoadCatalog());
        QCOMPARE(fileBytes(tree.data + QStringLiteral("/u00.lib")), students);
        QCOMPARE(fileBytes(tree.data + QStringLiteral("/e99.lib")), custom);
        QCOMPARE(session().Books.last().WordCount, 1);
        QVERIFY(dictionaryOutdated(tree.data + QStringLiteral("/dict.lib"), session().CatalogInfo.Version));
        session().CurrentStudent = student(QStringLiteral("Tom"));
        generateDictionary();
        QVERIFY(!dictionaryOutdated(tree.data + QStringLiteral("/dict.lib"), 2.1f));
        QCOMPARE(fileBytes(tree.data + QStringLiteral("/dict.lib")).size(), oldDictionary.size() + 32); // "added"
    }

    void cleanup() { verifyNoWindowLeftOpen(); }
};

QTEST_MAIN(tst_folders)
#include "tst_folders.moc"
