// A program folder shared by several programs at once (a computer lab on a
// shared drive, or the program started twice): separate processes change
// the same files at the same moment, and no change is lost.
#include "data/customlibrary.h"
#include "data/dictionary.h"
#include "data/filelock.h"
#include "data/students.h"
#include "tests/testsupport/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <signal.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

const QString LabClient = QStringLiteral(QB_LABCLIENT);
const QString Qblib = QStringLiteral(QB_BINARY_DIR "/tools/qblib/qblib");

// Waits until process has printed line.
bool waitForLine(QProcess &process, const QByteArray &line)
{
    for (;;) {
        if (process.canReadLine())
            return process.readLine().trimmed() == line;
        if (!process.waitForReadyRead(60000))
            return false;
    }
}

// Waits for process to end (which it may have done already).
bool ended(QProcess &process, int ms = 300000)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

// Starts one labclient per command line, lets them begin at the same moment
// and waits for all; says what went wrong (empty when each made every change).
QString runAtOnce(const QList<QStringList> &commands)
{
    std::vector<std::unique_ptr<QProcess>> lab;
    for (const QStringList &args : commands) {
        lab.push_back(std::make_unique<QProcess>());
        lab.back()->start(LabClient, args);
    }
    for (auto &p : lab)
        if (!waitForLine(*p, "ready"))
            return QStringLiteral("%1 did not start: %2").arg(p->arguments().join(' '), p->readAllStandardError());
    // Written out at once: a write waits in the buffer until the process is
    // waited for, which would start them one after the other.
    for (auto &p : lab) {
        p->write("go\n");
        p->waitForBytesWritten(10000);
    }
    QStringList problems;
    for (auto &p : lab) {
        if (!ended(*p) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            problems << QStringLiteral("%1: %2").arg(p->arguments().join(' '),
                                                     QString::fromLocal8Bit(p->readAllStandardError()).trimmed());
    }
    return problems.join('\n');
}

// A labclient that holds the lock of fileName in env until it is killed.
std::unique_ptr<QProcess> holdLock(const TestEnvironment &env, const QString &fileName)
{
    auto p = std::make_unique<QProcess>();
    p->start(LabClient, {"hold", env.folder(), fileName});
    if (!waitForLine(*p, "locked"))
        qWarning("the holder did not take the lock: %s", p->readAllStandardError().constData());
    return p;
}

void killNow(QProcess &p)
{
    ::kill(pid_t(p.processId()), SIGKILL);
    ended(p);
}

// How often each name stands in the student file.
QMap<QString, int> studentNames(QVector<StudentRecord> *list = nullptr)
{
    QVector<StudentRecord> read;
    if (!ReadStudents(&read))
        qWarning("student file unreadable");
    QMap<QString, int> names;
    for (const StudentRecord &r : std::as_const(read))
        ++names[r.Name.trimmed()];
    if (list)
        *list = read;
    return names;
}

QMap<QString, int> expectedNames(const QStringList &prefixes, int n)
{
    QMap<QString, int> names;
    for (const QString &prefix : prefixes)
        for (int i = 1; i <= n; ++i)
            names.insert(prefix + QString::number(i), 1);
    return names;
}

// How often each English word stands in e99.lib (variant 3).
QMap<QString, int> customWords(const TestEnvironment &env)
{
    LibraryFile lib;
    if (!readLibraryFile(env.path(CustomLibraryFileName), &lib))
        qWarning("custom library unreadable");
    QMap<QString, int> words;
    for (const WordRecord &w : std::as_const(lib.words))
        ++words[UnscrambleWord(w, 3).English.trimmed()];
    if (lib.header.WordCount != lib.words.size())
        words.insert(QStringLiteral("(count %1)").arg(lib.header.WordCount), 1);
    return words;
}

void registerStudents(const QString &prefix, int n)
{
    for (int i = 1; i <= n; ++i) {
        session().CurrentStudent.Name = prefix + QString::number(i);
        session().CurrentStudent.BookFile = QStringLiteral("e01.lib");
        session().CurrentStudent.Section = 1;
        QVERIFY(AddStudent());
    }
}

// A lock file as another computer's program leaves it, last changed age ago.
void writeForeignLock(const QString &path, std::chrono::seconds age)
{
    QFile f(FileLock::lockFileName(path));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("4242\nquillbay\nanother-computer-" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()), QFileDevice::FileModificationTime));
}

// The changes a program makes, each through the call a window makes.
enum class Change { Register, SaveSection, DeleteStudent, AddWord, DeleteWord, MakeDictionary };

struct Attempt
{
    bool done = false;
    FileError error;
};

Attempt attempt(Change change, const TestEnvironment &env)
{
    Attempt a;
    SessionState &s = session();
    switch (change) {
    case Change::Register:
        s.CurrentStudent.Name = QStringLiteral("New");
        s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
        s.CurrentStudent.Section = 1;
        a.done = AddStudent(&a.error);
        break;
    case Change::SaveSection:
        s.CurrentStudent.Name = QStringLiteral("A1");
        s.CurrentStudent.Section = 7;
        a.done = SaveStudent(&a.error);
        break;
    case Change::DeleteStudent: {
        QVector<StudentRecord> list;
        a.done = ReadStudents(&list, &a.error) && DeleteStudent(list, 1, &a.error);
        break;
    }
    case Change::AddWord:
        a.done = AddToCustomLibrary(word("new"), &a.error) == CustomLibraryChange::Added;
        break;
    case Change::DeleteWord:
        a.done = DeleteFromCustomLibrary(word("old"), &a.error) == CustomLibraryChange::Deleted;
        break;
    case Change::MakeDictionary:
        a.done = writeDictionary(env.path(DictionaryFileName), QByteArray(68, ' '), {}, &a.error);
        break;
    }
    return a;
}

QString fileOf(Change change)
{
    switch (change) {
    case Change::Register:
    case Change::SaveSection:
    case Change::DeleteStudent:
        return StudentFileName;
    case Change::AddWord:
    case Change::DeleteWord:
        return CustomLibraryFileName;
    case Change::MakeDictionary:
        break;
    }
    return DictionaryFileName;
}

// A folder with two students, a custom library holding "old" and a
// dictionary, as the changes above expect.
void fillFolder(const TestEnvironment &env)
{
    session().CatalogInfo.ScrambleVariant = 3;
    registerStudents(QStringLiteral("A"), 2);
    writeLibrary(env.path(CustomLibraryFileName), QStringLiteral("疑难词"), {word("old")}, 3);
    QFile dict(env.path(DictionaryFileName));
    QVERIFY(dict.open(QIODevice::WriteOnly));
    dict.write(QByteArray(68, 'd'));
}

QMap<QString, QByteArray> folderBytes(const TestEnvironment &env)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folderEntries(env.folder()))
        files.insert(name, fileBytes(env.path(name)));
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_sharedfolder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { FileLock::setWaitTime(FileLock::DefaultWaitTime); }

    // Three programs register 300 students each in one folder at once.
    void registrationsFromThreeProgramsAllLand()
    {
        TestEnvironment env;
        const QString problems = runAtOnce({{"register", env.folder(), "A", "300"},
                                            {"register", env.folder(), "B", "300"},
                                            {"register", env.folder(), "C", "300"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(studentNames(), expectedNames({"A", "B", "C"}, 300));
        QCOMPARE(session().StudentFileInfo.StudentCount, qint16(900));
        QCOMPARE(folderEntries(env.folder()), QStringList{StudentFileName});
    }

    // Two programs move their own students on a section at a time while two
    // others register and a fifth deletes students: every save lands (each
    // saver finds its section in the file after each save), every
    // registration and deletion too.
    void sectionSavesRaceWithRegistrationsAndDeletions()
    {
        TestEnvironment env;
        registerStudents(QStringLiteral("Gone"), 100);
        registerStudents(QStringLiteral("Saver"), 2);
        const QString problems = runAtOnce({{"save", env.folder(), "Saver1", "150"},
                                            {"save", env.folder(), "Saver2", "150"},
                                            {"register", env.folder(), "A", "150"},
                                            {"register", env.folder(), "B", "150"},
                                            {"delete", env.folder(), "Gone", "100"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVector<StudentRecord> list;
        QMap<QString, int> expected = expectedNames({"A", "B"}, 150);
        expected.insert(QStringLiteral("Saver1"), 1);
        expected.insert(QStringLiteral("Saver2"), 1);
        QCOMPARE(studentNames(&list), expected);
        for (const StudentRecord &r : std::as_const(list)) {
            if (r.Name.trimmed().startsWith(QLatin1String("Saver"))) {
                QCOMPARE(r.Section, 150);
                QCOMPARE(r.BookFile.trimmed(), QStringLiteral("e02.lib"));
            } else {
                QCOMPARE(r.Section, 1);
            }
        }
    }

    // Three programs add 100 words each to e99.lib while a fourth deletes
    // words that were there before.
    void customLibraryChangesFromSeveralProgramsAllLand()
    {
        TestEnvironment env;
        QVector<WordRecord> before = numberedWords(100, QStringLiteral("old"));
        writeLibrary(env.path(CustomLibraryFileName), QStringLiteral("疑难词"), before, 3);
        const QString problems = runAtOnce({{"add-word", env.folder(), "a", "100"},
                                            {"add-word", env.folder(), "b", "100"},
                                            {"add-word", env.folder(), "c", "100"},
                                            {"delete-word", env.folder(), "old", "100"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QMap<QString, int> expected;
        for (const char *prefix : {"a", "b", "c"})
            for (int i = 1; i <= 100; ++i)
                expected.insert(prefix + QString::number(i), 1);
        QCOMPARE(customWords(env), expected);
        QCOMPARE(folderEntries(env.folder()), QStringList{CustomLibraryFileName});
    }

    // Two programs make the dictionary at once, again and again, while this
    // one reads it: every read finds one whole dictionary.
    void dictionaryMadeByTwoProgramsAtOnceIsAlwaysWhole()
    {
        TestEnvironment env;
        writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 300}, {"二", "e02.lib", 300}}, 3, 2.5f);
        writeLibrary(env.path("e01.lib"), "一", numberedWords(300, "x"), 3);
        writeLibrary(env.path("e02.lib"), "二", numberedWords(300, "y"), 3);
        QVERIFY(LoadCatalog());
        const DictionaryBuild built =
            buildDictionary(env.folder(), 2.5f, session().Books.first(2), session().CatalogInfo.ScrambleVariant);
        QCOMPARE(built.entries, 600);

        QProcess reader; // both writers run in the background while this test reads
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < 2; ++i) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(LabClient, {"dict", env.folder(), "40"});
            QVERIFY(waitForLine(*writers.back(), "ready"));
        }
        for (auto &w : writers) {
            w->write("go\n");
            w->waitForBytesWritten(10000);
        }
        int reads = 0;
        const auto running = [](const auto &w) { return !ended(*w, 1); };
        while (std::count_if(writers.begin(), writers.end(), running) > 0) {
            const QByteArray now = fileBytes(env.path(DictionaryFileName));
            if (!now.isEmpty()) {
                QCOMPARE(now, built.bytes);
                ++reads;
            }
        }
        for (auto &w : writers) {
            QVERIFY(ended(*w));
            QVERIFY2(w->exitCode() == 0, w->readAllStandardError().constData());
        }
        QCOMPARE(fileBytes(env.path(DictionaryFileName)), built.bytes);
        QCOMPARE(folderEntries(env.folder()), (QStringList{"dict.lib", "e00.lib", "e01.lib", "e02.lib", "e99.lib"}));
        qDebug("%d reads of dict.lib while it was made", reads);
    }

    // A program killed while it holds the lock leaves the lock file behind;
    // the others take it over and lose nothing.
    void lockOfAKilledProgramIsTakenOver()
    {
        TestEnvironment env;
        registerStudents(QStringLiteral("Before"), 5);
        auto holder = holdLock(env, StudentFileName);
        QVERIFY(QFileInfo::exists(env.path("u00.lib.lock")));
        // The others start while it holds the lock, then it is killed.
        std::vector<std::unique_ptr<QProcess>> lab;
        for (const char *prefix : {"A", "B", "C"}) {
            lab.push_back(std::make_unique<QProcess>());
            lab.back()->start(LabClient, {"--wait", "60000", "register", env.folder(), prefix, "50"});
            QVERIFY(waitForLine(*lab.back(), "ready"));
            lab.back()->write("go\n");
            lab.back()->waitForBytesWritten(10000);
        }
        QCOMPARE(studentNames(), expectedNames({"Before"}, 5)); // they wait
        killNow(*holder);
        for (auto &p : lab) {
            QVERIFY(ended(*p));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QMap<QString, int> expected = expectedNames({"A", "B", "C"}, 50);
        expected.insert(expectedNames({"Before"}, 5));
        QCOMPARE(studentNames(), expected);
        QCOMPARE(folderEntries(env.folder()), QStringList{StudentFileName});
    }

    // Another program hangs holding the lock: each change gives up after the
    // wait, says the file is in use, and nothing changes. Once the lock is
    // free the same change goes through.
    void lockHeldTooLongChangesNothing_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addRow("register") << Change::Register;
        QTest::addRow("save a section") << Change::SaveSection;
        QTest::addRow("delete a student") << Change::DeleteStudent;
        QTest::addRow("add a word") << Change::AddWord;
        QTest::addRow("delete a word") << Change::DeleteWord;
        QTest::addRow("make the dictionary") << Change::MakeDictionary;
    }
    void lockHeldTooLongChangesNothing()
    {
        QFETCH(Change, change);
        TestEnvironment env;
        fillFolder(env);
        auto holder = holdLock(env, fileOf(change));
        const QMap<QString, QByteArray> before = folderBytes(env);
        FileLock::setWaitTime(milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        const Attempt refused = attempt(change, env);
        QVERIFY(!refused.done);
        QVERIFY(timer.elapsed() >= 300);
        QCOMPARE(refused.error.cause, FileError::Cause::InUse);
        QCOMPARE(refused.error.fileName(), fileOf(change));
        QCOMPARE(folderBytes(env), before);

        killNow(*holder);
        const Attempt done = attempt(change, env);
        QVERIFY2(done.done, qPrintable(done.error.message(QStringLiteral("文件"))));
        QCOMPARE(folderEntries(env.folder()), QStringList(before.keys()).filter(QRegularExpression("\\.lib$")));
    }

    // On a shared drive the holder may run on another computer, where this
    // one cannot see whether it still runs: its lock counts as left behind
    // only once it is older than the longest a change holds it.
    void lockOfAnotherComputer_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        QTest::addRow("just taken") << 0 << false;
        QTest::addRow("older than any change") << int(FileLock::StaleLockTime.count()) + 5 << true;
    }
    void lockOfAnotherComputer()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        TestEnvironment env;
        registerStudents(QStringLiteral("A"), 1);
        writeForeignLock(env.path(StudentFileName), std::chrono::seconds(ageSeconds));
        FileLock::setWaitTime(milliseconds(300));
        session().CurrentStudent.Name = QStringLiteral("B");
        FileError error;
        QCOMPARE(AddStudent(&error), takenOver);
        QCOMPARE(studentNames().size(), takenOver ? 2 : 1);
        if (!takenOver)
            QCOMPARE(error.cause, FileError::Cause::InUse);
        QCOMPARE(QFileInfo::exists(FileLock::lockFileName(env.path(StudentFileName))), !takenOver);
    }

    // Two programs add a book each to one folder at the same moment, several
    // times over: every book is in the catalogue, each in a file of its own.
    void qblibAddFromTwoProgramsAtOnce()
    {
        TestEnvironment env;
        writeLibrary(env.path("e01.lib"), "一", numberedWords(3), 5);
        writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 3}}, 5, 2.0f);
        QStringList titles{"一"};
        for (int round = 1; round <= 4; ++round) {
            std::vector<std::unique_ptr<QProcess>> adds;
            for (const char *side : {"左", "右"}) {
                const QString title = QStringLiteral("%1%2").arg(QString::fromUtf8(side)).arg(round);
                const QString list = env.path(QStringLiteral("%1.tsv").arg(title));
                QFile f(list);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("english\tchinese\n");
                for (int i = 1; i <= 200; ++i)
                    f.write(QStringLiteral("%1w%2\t词%2\n").arg(title).arg(i).toUtf8());
                f.close();
                titles << title;
                adds.push_back(std::make_unique<QProcess>());
                adds.back()->start(Qblib, {"add", env.folder(), list, "--title", title});
            }
            for (auto &p : adds) {
                QVERIFY(ended(*p));
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            }
        }
        QVERIFY(LoadCatalog());
        QStringList listed, files;
        for (int i = 0; i < session().Books.size() - 1; ++i) {
            const BookEntry &b = session().Books[i];
            listed << b.Title.trimmed();
            files << b.FileName.trimmed();
            LibraryFile lib;
            QVERIFY(readLibraryFile(env.path(b.FileName.trimmed()), &lib));
            QCOMPARE(lib.header.Title.trimmed(), b.Title.trimmed());
            QCOMPARE(lib.header.WordCount, b.WordCount);
        }
        listed.sort();
        titles.sort();
        QCOMPARE(listed, titles);
        QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), files.size());
        QVERIFY(!QFileInfo::exists(env.path("e00.lib.lock")));
    }
};

QTEST_MAIN(tst_sharedfolder)
#include "tst_sharedfolder.moc"
