// One program of a computer lab that shares a program folder, for the tests
// of tst_sharedfolder: each command changes the shared files the way the
// program does, as fast as it can, while other copies of this program do the
// same. It prints "ready", waits for a line on its standard input (so that
// the tests start several at once) and exits 0 when every change was made.
//
//   labclient register <folder> <prefix> <n>      registers <prefix>1 .. <prefix>n (book e01.lib, section 1)
//   labclient save <folder> <name> <n>            saves sections 1 .. n of the registered student <name>, and
//                                                 after each save finds its section in the file
//   labclient delete <folder> <prefix> <n>        deletes <prefix>1 .. <prefix>n, listed as the load dialog lists
//   labclient add-word <folder> <prefix> <n>      adds the words <prefix>1 .. <prefix>n to e99.lib
//   labclient delete-word <folder> <prefix> <n>   deletes them from e99.lib
//   labclient dict <folder> <n>                   makes dict.lib n times from the folder's catalogue
//   labclient hold <folder> <file>                takes <file>'s lock, prints "locked" and waits to be killed
//
// --wait <ms> before the command sets how long one holder may keep it out.
#include "data/customlibrary.h"
#include "data/dictionary.h"
#include "data/filelock.h"
#include "data/library.h"
#include "data/session.h"
#include "data/students.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <thread>

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

int fail(const QString &what, const FileError &error)
{
    return fail(what + QStringLiteral(": ") + error.message(QStringLiteral("文件")));
}

int registerStudents(const QString &prefix, int n)
{
    SessionState &s = session();
    for (int i = 1; i <= n; ++i) {
        s.CurrentStudent.Name = prefix + QString::number(i);
        s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
        s.CurrentStudent.Section = 1;
        FileError error;
        if (!AddStudent(&error))
            return fail(QStringLiteral("register %1").arg(s.CurrentStudent.Name.trimmed()), error);
    }
    return 0;
}

int saveSections(const QString &name, int n)
{
    SessionState &s = session();
    s.CurrentStudent.Name = name;
    s.CurrentStudent.BookFile = QStringLiteral("e02.lib");
    for (int section = 1; section <= n; ++section) {
        s.CurrentStudent.Section = section;
        FileError error;
        if (!SaveStudent(&error))
            return fail(QStringLiteral("save %1 section %2").arg(name).arg(section), error);
        // Only this program changes this student: its save must be there.
        QVector<StudentRecord> list;
        if (!ReadStudents(&list, &error))
            return fail(QStringLiteral("read"), error);
        bool found = false;
        for (const StudentRecord &r : std::as_const(list)) {
            if (r.Name == s.CurrentStudent.Name && !(r == s.CurrentStudent))
                return fail(QStringLiteral("save %1 section %2 lost: the file says section %3")
                                .arg(name)
                                .arg(section)
                                .arg(r.Section));
            found = found || r.Name == s.CurrentStudent.Name;
        }
        if (!found)
            return fail(QStringLiteral("student %1 lost").arg(name));
    }
    return 0;
}

int deleteStudents(const QString &prefix, int n)
{
    for (int i = 1; i <= n; ++i) {
        const Text20 name(prefix + QString::number(i));
        QVector<StudentRecord> list;
        FileError error;
        if (!ReadStudents(&list, &error))
            return fail(QStringLiteral("read"), error);
        int position = 0;
        for (int k = 0; k < list.size() && !position; ++k)
            if (list[k].Name == name)
                position = k + 1;
        if (!position)
            return fail(QStringLiteral("%1 is not there to delete").arg(name.trimmed()));
        if (!DeleteStudent(list, position, &error))
            return fail(QStringLiteral("delete %1").arg(name.trimmed()), error);
    }
    return 0;
}

int changeWords(bool add, const QString &prefix, int n)
{
    for (int i = 1; i <= n; ++i) {
        WordRecord w;
        w.English = prefix + QString::number(i);
        w.Chinese = QStringLiteral("词%1").arg(i);
        FileError error;
        const CustomLibraryChange change = add ? AddToCustomLibrary(w, &error) : DeleteFromCustomLibrary(w, &error);
        if (change != (add ? CustomLibraryChange::Added : CustomLibraryChange::Deleted))
            return fail(QStringLiteral("%1 %2: outcome %3")
                            .arg(add ? QStringLiteral("add") : QStringLiteral("delete"), w.English.trimmed())
                            .arg(int(change)),
                        error);
    }
    return 0;
}

int makeDictionary(int n)
{
    const SessionState &s = session();
    const qsizetype books = qMax<qsizetype>(0, s.Books.size() - 1); // not the custom library
    for (int i = 0; i < n; ++i) {
        const DictionaryBuild built = buildDictionary(s.Folders.shipped, s.CatalogInfo.Version, s.Books.first(books),
                                                      s.CatalogInfo.ScrambleVariant);
        FileError error;
        if (!writeDictionary(s.Folders.userFile(DictionaryFileName), built.bytes, {}, &error))
            return fail(QStringLiteral("dict"), error);
    }
    return 0;
}

int hold(const QString &fileName)
{
    FileLock lock(session().Folders.userFile(fileName));
    FileError error;
    if (!lock.lock(&error))
        return fail(QStringLiteral("hold"), error);
    std::printf("locked\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--wait")) {
        FileLock::setWaitTime(std::chrono::milliseconds(args.at(1).toInt()));
        args = args.mid(2);
    }
    if (args.size() < 3)
        return fail(QStringLiteral("usage: see labclient.cpp"));
    const QString command = args.at(0);
    SessionState &s = session();
    InitSession();
    s.Folders = DataFolders::portable(args.at(1));
    if (command == QLatin1String("dict") && !LoadCatalog())
        return fail(QStringLiteral("no catalogue"));
    if (command == QLatin1String("add-word") || command == QLatin1String("delete-word"))
        s.CatalogInfo.ScrambleVariant = 3;

    if (command == QLatin1String("hold"))
        return hold(args.at(2));
    std::printf("ready\n");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return fail(QStringLiteral("not started"));
    const QString arg = args.at(2);
    const int n = args.value(3).toInt();
    if (command == QLatin1String("register"))
        return registerStudents(arg, n);
    if (command == QLatin1String("save"))
        return saveSections(arg, n);
    if (command == QLatin1String("delete"))
        return deleteStudents(arg, n);
    if (command == QLatin1String("add-word") || command == QLatin1String("delete-word"))
        return changeWords(command == QLatin1String("add-word"), arg, n);
    if (command == QLatin1String("dict"))
        return makeDictionary(arg.toInt());
    return fail(QStringLiteral("unknown command %1").arg(command));
}
