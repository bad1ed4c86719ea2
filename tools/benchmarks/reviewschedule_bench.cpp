// Times making today's review list from a student's scheduled words.
// Usage: qb_bench_reviewschedule [--words N] [--due PERCENT] [--runs N] [--cap N]
#include "data/random.h"
#include "data/reviewschedule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// The processor time of this thread: on a busy machine the clock also counts
// the time other programs had the processor.
qint64 threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString figures(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return QString("best %1 ms, median %2 ms, worst %3 ms")
        .arg(times.front() / 1e6, 0, 'f', 2)
        .arg(times[times.size() / 2] / 1e6, 0, 'f', 2)
        .arg(times.back() / 1e6, 0, 'f', 2);
}

int option(const QStringList &args, const QString &name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int words = std::max(1, option(args, "--words", 50000));
    const int runs = std::max(1, option(args, "--runs", 50));
    const int cap = option(args, "--cap", DefaultDailyCap);
    const double dueShare = std::clamp(option(args, "--due", 10), 0, 100) / 100.0;

    // A student's year of answers: every word answered between a year and a
    // day ago, with the state a few answers leave; a share of them (a tenth
    // unless told) falls due by tonight, some long overdue.
    const QTimeZone zone("Asia/Shanghai");
    const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(19, 0), zone).toUTC();
    seedRandom(50000);
    QList<ReviewState> states;
    states.reserve(words);
    for (int i = 0; i < words; ++i) {
        ReviewState s;
        s.reps = 1;
        s.stability = 0.5 + 200.0 * nextRandom() * nextRandom();
        s.difficulty = 1.0 + 9.0 * nextRandom();
        s.lastReview = now.addSecs(-qint64(86400.0 * (1.0 + 364.0 * nextRandom())));
        const double sinceDue = nextRandom() < dueShare ? 30.0 * nextRandom() : -300.0 * nextRandom();
        s.due = now.addSecs(qint64(-86400.0 * sinceDue));
        s.lastGrade = fsrs::Grade::Good;
        states.append(s);
    }

    // The first list reads the time zone's rules; it is not timed.
    DailyReview list = todaysReview(states, now, zone, cap);
    std::vector<qint64> clock, processor;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        const qint64 cpu = threadNanoseconds();
        timer.start();
        list = todaysReview(states, now, zone, cap);
        clock.push_back(timer.nsecsElapsed());
        processor.push_back(threadNanoseconds() - cpu);
    }
    QTextStream out(stdout);
    out << "today's review of " << words << " scheduled words (" << list.dueTotal << " due, cap " << cap << ", "
        << list.words.size() << " listed), " << runs << " runs; target: at most 20 ms\n";
    out << "  by the clock:     " << figures(clock) << "\n";
    out << "  by the processor: " << figures(processor) << "\n";
    return 0;
}
