// Importing a long word list as a teacher would: a GBK CSV of 10,000 lines
// (by default) made from the shipped word lists (English, the British
// transcription in /…/, the meaning, quoted), read, judged line by line and
// added as a book to a throw-away program folder, as 导入词表 and qblib import
// do. Prints the best and the median of the runs, by the clock and by the
// processor time of the thread, for reading and judging and for the whole
// import, and whether the whole import meets the 2 s target.
//
//     build/tools/qblib/qb_bench_import [--lines 10000] [--runs 5] [word list.tsv ...]
#include "wordimport.h"

#include "data/fileio.h"
#include "data/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The processor time of this thread: on a machine busy with other programs
// the clock counts their time too.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString csvField(QString s)
{
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int lines = 10000, runs = 5;
    QStringList lists;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else
            lists << args[i];
    }
    if (lists.isEmpty())
        for (const char *name : {"cet4", "cet6", "kaoyan", "toefl", "gre"})
            lists << QStringLiteral(QB_BOOKS_DIR "/%1.tsv").arg(QLatin1String(name));

    // The teacher's file: distinct words of the lists, as a spreadsheet saves them.
    QString text = QStringLiteral("单词,音标,释义\r\n");
    QSet<QString> seen;
    int made = 0;
    for (const QString &path : std::as_const(lists)) {
        QByteArray bytes;
        if (!readWholeFile(path, &bytes) || bytes.isEmpty()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QStringList rows = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        for (qsizetype r = 1; r < rows.size() && made < lines; ++r) {
            const QStringList f = rows[r].split(QLatin1Char('\t'));
            if (f.size() < 4 || f[0].trimmed().isEmpty() || seen.contains(f[0]))
                continue;
            seen.insert(f[0]);
            const QString ipa = f[1].trimmed().isEmpty() ? QString() : QStringLiteral("/%1/").arg(f[1].trimmed());
            text += csvField(f[0].trimmed()) + QLatin1Char(',') + csvField(ipa) + QLatin1Char(',') +
                    csvField(f[3].trimmed()) + QStringLiteral("\r\n");
            ++made;
        }
    }
    QStringEncoder gbk("GB18030");
    const QByteArray file = gbk.encode(text);
    std::printf("list: %d lines, %lld bytes of GBK CSV from %lld word lists\n", made, qlonglong(file.size()),
                qlonglong(lists.size()));

    QList<double> judged, whole, judgedCpu, wholeCpu;
    int added = 0, skipped = 0;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        CatalogHeader header;
        header.ScrambleVariant = 7;
        header.Version = 2.0f;
        header.BookCount = 0;
        if (!writeFileAtomically(QDir(dir.path()).filePath(CatalogFileName), catalogBytes(header, {}))) {
            std::fprintf(stderr, "cannot write a catalogue in %s\n", qPrintable(dir.path()));
            return 1;
        }
        const QString path = QDir(dir.path()).filePath(QStringLiteral("list.csv"));
        writeFileAtomically(path, file);
        QElapsedTimer t;
        t.start();
        const double cpu = threadMs();
        const qblib::ImportPreview preview = qblib::previewImportFile(path);
        judged << t.nsecsElapsed() / 1e6;
        judgedCpu << threadMs() - cpu;
        const AddBookResult r = qblib::importBook(dir.path(), QStringLiteral("老师的词表"), preview);
        whole << t.nsecsElapsed() / 1e6;
        wholeCpu << threadMs() - cpu;
        if (!preview.ok() || !r.ok()) {
            std::fprintf(stderr, "the import failed: %s\n", qPrintable(preview.error));
            return 1;
        }
        added = preview.added();
        skipped = preview.skipped();
    }
    for (QList<double> *l : {&judged, &whole, &judgedCpu, &wholeCpu})
        std::sort(l->begin(), l->end());
    const auto median = [](const QList<double> &l) { return l.at(l.size() / 2); };
    std::printf("added %d words, skipped %d lines\n", added, skipped);
    std::printf("read and judged:  clock best %.0f ms, median %.0f ms; processor best %.0f ms, median %.0f ms\n",
                judged.first(), median(judged), judgedCpu.first(), median(judgedCpu));
    std::printf("whole import:     clock best %.0f ms, median %.0f ms; processor best %.0f ms, median %.0f ms\n",
                whole.first(), median(whole), wholeCpu.first(), median(wholeCpu));
    std::printf("target: the whole import of 10,000 lines in at most 2000 ms by the clock: %s\n",
                median(whole) <= 2000 ? "met" : "NOT met (on a busy machine compare the processor time)");
    return 0;
}
