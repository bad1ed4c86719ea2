// How long the dictionary takes to find English words by their Chinese
// meaning over the staged books: reading every meaning of the catalogue's
// books (done once, with the first word typed in Chinese), and then each
// search, for words met often, seldom and everywhere. Each time is the best
// of several runs; the target for a search is 20 ms.
//
//     build/tools/dictview/qb_bench_dictsearch [program folder] [查询 ...]
#include "data/library.h"
#include "data/session.h"
#include "study/dictlookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString folder =
        !args.isEmpty() && !isChineseQuery(args.first()) ? args.takeFirst() : QStringLiteral(QB_BENCH_STAGE_DIR);
    QStringList queries = args;
    if (queries.isEmpty())
        queries = {QStringLiteral("苹果"), QStringLiteral("学"),     QStringLiteral("的"), QStringLiteral("美丽"),
                   QStringLiteral("放弃"), QStringLiteral("计算机"), QStringLiteral("龘")};
    SessionState &s = session();
    s.Folders = DataFolders::portable(folder);
    if (!LoadCatalog()) {
        std::fprintf(stderr, "%s: no catalogue\n", qPrintable(folder));
        return 1;
    }
    const QVector<BookEntry> books = s.Books.first(qMax(0, s.CatalogInfo.BookCount - 1));

    MeaningIndex index;
    double readMs = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        index.read(folder, books, s.CatalogInfo.ScrambleVariant);
        readMs = std::min(readMs, t.nsecsElapsed() / 1e6);
    }
    std::printf("books: %lld, words: %d; reading every meaning: %.2f ms (once, with the first word in Chinese)\n",
                static_cast<long long>(books.size()), index.words(), readMs);

    double worst = 0;
    for (const QString &q : std::as_const(queries)) {
        double best = 1e9;
        QVector<MeaningMatch> found;
        for (int run = 0; run < 20; ++run) {
            QElapsedTimer t;
            t.start();
            found = index.search(q, 10);
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        worst = std::max(worst, best);
        std::printf("%s: %.3f ms, first %s\n", qPrintable(q), best,
                    found.isEmpty() ? "(none)"
                                    : qPrintable(found.first().english + QStringLiteral(" ") + found.first().chinese));
    }
    std::printf("slowest search: %.3f ms (target 20 ms): %s\n", worst, worst <= 20 ? "met" : "NOT met");
    return worst <= 20 ? 0 : 1;
}
