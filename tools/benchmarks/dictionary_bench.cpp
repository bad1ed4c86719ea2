// Making dict.lib, side by side with reading the same books and with the plain
// insertion algorithm (each record inserted into a sorted list by binary
// search, the later entries moved up), and looking words up in it:
// - the books of a program folder (default: the staged build/quillbay);
// - a made-up catalogue of many records (default 1,000,000), and a smaller
//   one (default 200,000) on which the insertion algorithm still finishes.
// Every figure is the best of several runs; the files are read from the
// page cache after the first run.
//
//     build/tools/benchmarks/qb_bench_dictionary [program folder] [--records N] [--insertion-records M]
#include "data/dictionary.h"
#include "data/dictionaryreference.h"
#include "data/fileio.h"
#include "data/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// The time a step takes: on the clock, and on the processor for this
// thread (which other programs on a busy machine do not stretch).
struct Time
{
    double wall = 1e300;
    double cpu = 1e300;
};

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The fastest of runs runs of step, by each clock.
Time best(int runs, const std::function<void()> &step)
{
    Time fastest;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu = threadSeconds();
        t.start();
        step();
        fastest.wall = qMin(fastest.wall, t.nsecsElapsed() / 1e9);
        fastest.cpu = qMin(fastest.cpu, threadSeconds() - cpu);
    }
    return fastest;
}

void line(const char *what, Time t, const QString &note = {})
{
    std::printf("  %-46s %9.1f ms %9.1f ms  %s\n", what, t.wall * 1e3, t.cpu * 1e3, qPrintable(note));
}

QString times(Time a, Time b)
{
    const double r = a.cpu / b.cpu;
    return QStringLiteral("%1 ×").arg(r, 0, 'f', r < 10 ? 2 : 0);
}

const Text20 None(QStringLiteral("none"));

// Reads every record of the books into memory, as bytes.
qint64 readBytes(const QString &folder, const QVector<BookEntry> &books)
{
    qint64 total = 0;
    for (const BookEntry &b : books) {
        if (b.FileName == None)
            continue;
        QFile f;
        if (!openForReading(f, QDir(folder).filePath(b.FileName.rtrimmed())))
            continue;
        const LibraryHeader h = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size));
        total += readAt(f, LibraryHeader::Size + 1, qint64(qMax(0, h.WordCount)) * WordRecord::Size).size();
    }
    return total;
}

// Reads every record with the program's library reader, each unscrambled.
qint64 readRecords(const QString &folder, const QVector<BookEntry> &books, qint32 variant)
{
    qint64 total = 0;
    for (const BookEntry &b : books) {
        if (b.FileName == None)
            continue;
        LibraryFile lib;
        if (!readLibraryFile(QDir(folder).filePath(b.FileName.rtrimmed()), &lib))
            continue;
        for (const WordRecord &w : std::as_const(lib.words))
            total += UnscrambleWord(w, variant).English.text().size();
    }
    return total;
}

struct Figures
{
    Time readBytes;
    Time readRecords;
    Time generate;
    Time insertion;
    bool withInsertion = false;
    qint32 entries = 0;
    qint64 records = 0;
};

Figures measure(const QString &folder, const QVector<BookEntry> &books, qint32 variant, int runs, bool insertion)
{
    Figures f;
    f.readBytes = best(runs, [&] { readBytes(folder, books); });
    f.readRecords = best(runs, [&] { readRecords(folder, books, variant); });
    DictionaryBuild built;
    f.generate = best(runs, [&] { built = buildDictionary(folder, 2.0f, books, variant); });
    f.entries = built.entries;
    f.records = built.recordsRead;
    f.withInsertion = insertion;
    if (insertion) {
        QByteArray slow;
        f.insertion = best(1, [&] { slow = buildDictionaryByInsertion(folder, 2.0f, books, variant); });
        if (slow != built.bytes) {
            std::fprintf(stderr, "the two algorithms differ on %s\n", qPrintable(folder));
            std::exit(1);
        }
    }
    return f;
}

void print(const Figures &f)
{
    std::printf("  %lld records, %d entries %32s %12s  (ratios by processor time)\n", f.records, f.entries, "clock",
                "processor");
    line("read the books (records as bytes)", f.readBytes);
    line("read the books (library reader, unscrambled)", f.readRecords);
    line("generate (read, index, file bytes)", f.generate,
         QStringLiteral("%1 the bytes read, %2 the library reader")
             .arg(times(f.generate, f.readBytes), times(f.generate, f.readRecords)));
    if (f.withInsertion)
        line("insertion algorithm", f.insertion,
             QStringLiteral("%1 the generation").arg(times(f.insertion, f.generate)));
}

// Lookups of words that are there and words that are not, in memory.
void lookups(const QByteArray &dictionary, const QString &label)
{
    DictionaryIndex index;
    const Time load = best(5, [&] { index.load(dictionary); });
    QStringList typed;
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000 && index.size() > 0; ++i) {
        QString w = index.entry(qint32(rng.bounded(index.size()))).English.rtrimmed();
        if (i % 2)
            w += QLatin1Char('q'); // mostly not there
        typed.append(w);
    }
    qint64 hits = 0;
    const Time all = best(5, [&] {
        for (const QString &w : std::as_const(typed))
            hits += index.find(w) >= 0;
    });
    const Time completion = best(5, [&] {
        for (int i = 0; i < typed.size(); i += 20)
            hits += index.startingWith(typed.at(i).left(2), 10).size();
    });
    std::printf("  %s: %d entries\n", qPrintable(label), index.size());
    line("load the index from the file's bytes", load);
    const double lookupsDone = double(qMax<qsizetype>(1, typed.size()));
    const double listsDone = double(qMax<qsizetype>(1, typed.size() / 20));
    std::printf("  %-46s %9.3f µs %9.3f µs\n", "one lookup (exact 20-character key)", all.wall * 1e6 / lookupsDone,
                all.cpu * 1e6 / lookupsDone);
    std::printf("  %-46s %9.3f µs %9.3f µs\n", "one completion list (2 letters, 10 words)",
                completion.wall * 1e6 / listsDone, completion.cpu * 1e6 / listsDone);
}

// A made-up catalogue of records words in ten books: lower-case words of 3 to
// 14 letters, a tenth of them capitalised, drawn from a pool of 60% as many
// distinct words, so that many come twice.
QVector<BookEntry> makeCatalogue(const QString &folder, qint64 records, qint32 variant)
{
    QRandomGenerator rng(1);
    QStringList pool;
    const qint64 distinct = qMax<qint64>(1, records * 6 / 10);
    for (qint64 i = 0; i < distinct; ++i) {
        QString w;
        const int n = rng.bounded(3, 15);
        for (int c = 0; c < n; ++c)
            w += QChar(u'a' + rng.bounded(26));
        if (rng.bounded(10) == 0)
            w[0] = w[0].toUpper();
        pool.append(w);
    }
    QVector<BookEntry> books;
    const int bookCount = 10;
    for (int b = 0; b < bookCount; ++b) {
        const qint64 n = records / bookCount + (b < records % bookCount ? 1 : 0);
        BookEntry entry;
        entry.Title = QStringLiteral("书%1").arg(b + 1);
        entry.FileName = QStringLiteral("b%1.lib").arg(b + 1);
        entry.WordCount = qint32(n);
        books.append(entry);
        LibraryHeader h;
        h.Signature = QStringLiteral("Quillbay Book");
        h.Title = entry.Title;
        h.WordCount = qint32(n);
        QByteArray bytes = toBytes(h);
        bytes.reserve(LibraryHeader::Size + n * WordRecord::Size);
        for (qint64 i = 0; i < n; ++i) {
            WordRecord w;
            w.English = pool.at(rng.bounded(pool.size()));
            w.Phonetic = QStringLiteral("w3:d");
            w.Chinese = QStringLiteral("词");
            bytes += toBytes(UnscrambleWord(w, variant));
        }
        if (!writeFileAtomically(QDir(folder).filePath(entry.FileName.rtrimmed()), bytes)) {
            std::fprintf(stderr, "cannot write the made-up books into %s\n", qPrintable(folder));
            std::exit(1);
        }
    }
    return books;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qint64 records = 1000000;
    qint64 insertionRecords = 200000;
    QString folder = QStringLiteral(QB_BENCH_STAGE_DIR);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--records") && i + 1 < args.size())
            records = args[++i].toLongLong();
        else if (args[i] == QStringLiteral("--insertion-records") && i + 1 < args.size())
            insertionRecords = args[++i].toLongLong();
        else
            folder = args[i];
    }

    CatalogHeader catalog;
    QVector<BookEntry> books;
    FileError error;
    if (!readCatalogFile(QDir(folder).filePath(CatalogFileName), &catalog, &books, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(folder), qPrintable(error.message(QStringLiteral("目录"))));
        return 1;
    }
    std::printf("Books of %s (%d in the catalogue)\n", qPrintable(QDir(folder).absolutePath()), int(books.size()));
    const Figures shipped = measure(folder, books, catalog.ScrambleVariant, 15, true);
    print(shipped);
    const DictionaryBuild built = buildDictionary(folder, catalog.Version, books, catalog.ScrambleVariant);
    QTemporaryDir out;
    const Time write = best(5, [&] { writeDictionary(QDir(out.path()).filePath(DictionaryFileName), built.bytes); });
    line("write dict.lib (durable: synced, renamed)", write);
    lookups(built.bytes, QStringLiteral("Lookups in the books' dictionary"));

    const qint32 variant = 7;
    QTemporaryDir big;
    std::printf("\nA made-up catalogue of %lld records\n", records);
    const QVector<BookEntry> bigBooks = makeCatalogue(big.path(), records, variant);
    const Figures many = measure(big.path(), bigBooks, variant, 3, false);
    print(many);
    const DictionaryBuild bigBuilt = buildDictionary(big.path(), 2.0f, bigBooks, variant);
    const Time bigWrite =
        best(3, [&] { writeDictionary(QDir(big.path()).filePath(DictionaryFileName), bigBuilt.bytes); });
    line("write dict.lib (durable: synced, renamed)", bigWrite);
    line("generate and write", {many.generate.wall + bigWrite.wall, many.generate.cpu + bigWrite.cpu});
    lookups(bigBuilt.bytes, QStringLiteral("Lookups in its dictionary"));

    QTemporaryDir small;
    std::printf("\nA made-up catalogue of %lld records, with the insertion algorithm\n", insertionRecords);
    const QVector<BookEntry> smallBooks = makeCatalogue(small.path(), insertionRecords, variant);
    print(measure(small.path(), smallBooks, variant, 3, true));
    return 0;
}
