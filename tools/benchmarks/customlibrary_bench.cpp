// One 疑难 and one 删词 on a custom library of many records (default
// 1,000,000): the time each takes and the memory the process needs for it,
// once as the program does it (streamed) and once by reading the whole
// library into memory and writing it back. Each runs in a process of its own,
// so that its peak memory is its own.
//
//     build/tools/benchmarks/qb_bench_customlibrary [records]
#include "data/customlibrary.h"
#include "data/fileio.h"
#include "data/library.h"
#include "data/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint32 Variant = 7;

WordRecord plainWord(qint64 i)
{
    WordRecord w;
    w.English = QStringLiteral("word%1").arg(i);
    w.Phonetic = QStringLiteral("w3:d");
    w.Chinese = QStringLiteral("词%1").arg(i);
    return w;
}

void makeLibrary(const QString &path, qint64 records)
{
    DurableFile out(path);
    LibraryHeader header;
    header.Signature = QStringLiteral("Quillbay Custom");
    header.Title = QStringLiteral("自定义疑难词库");
    header.WordCount = qint32(records);
    bool ok = out.open() && out.write(toBytes(header));
    QByteArray slice;
    for (qint64 i = 1; ok && i <= records; ++i) {
        slice += toBytes(UnscrambleWord(plainWord(i), Variant));
        if (slice.size() >= 1 << 20 || i == records) {
            ok = out.write(slice);
            slice.clear();
        }
    }
    if (!ok || !out.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(out.error().causeText()));
        std::exit(1);
    }
}

// The rewrite as it was done before: the whole library decoded into memory,
// the word appended, every record encoded again and written in one piece.
bool addInMemory(const WordRecord &word)
{
    const QString path = session().Folders.userFile(CustomLibraryFileName);
    LibraryFile lib;
    if (!readLibraryFile(path, &lib))
        return false;
    const WordRecord stored = UnscrambleWord(word);
    for (const WordRecord &r : std::as_const(lib.words))
        if (r.English == stored.English)
            return false;
    lib.words.append(stored);
    lib.header.WordCount = qint32(lib.words.size());
    return writeFileAtomically(path, libraryBytes(lib));
}

// Runs step in a child process; prints its time and the child's peak memory.
void measure(const char *what, const std::function<bool()> &step)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = step();
        std::printf("%-34s %8.2f s", what, timer.nsecsElapsed() / 1e9);
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("   peak memory %6ld MB%s\n", usage.ru_maxrss / 1024,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "   (failed)");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 records = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir folder;
    session().Folders = DataFolders::portable(folder.path());
    session().CatalogInfo.ScrambleVariant = Variant;
    const QString path = session().Folders.userFile(CustomLibraryFileName);
    makeLibrary(path, records);
    std::printf("custom library of %lld records, %lld bytes\n", records, qint64(QFileInfo(path).size()));

    const WordRecord fresh = plainWord(records + 1);
    measure("疑难 (streamed, as the program does)",
            [&] { return AddToCustomLibrary(fresh) == CustomLibraryChange::Added; });
    measure("删词 (streamed, as the program does)",
            [&] { return DeleteFromCustomLibrary(fresh) == CustomLibraryChange::Deleted; });
    measure("疑难 (whole library in memory)", [&] { return addInMemory(fresh); });
    return 0;
}
