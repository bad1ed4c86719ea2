// The review schedule: the study day, one answer's effect on a word's state,
// today's list, and a year of a simulated learner against it.
#include "data/random.h"
#include "data/reviewschedule.h"

#include <QSet>
#include <QtTest>

#include <cmath>

using fsrs::Grade;

namespace {

QTimeZone shanghai()
{
    return QTimeZone("Asia/Shanghai");
}

// A local time in the zone, as the instant it is.
QDateTime at(const QTimeZone &zone, int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone).toUTC();
}

ReviewState answered(const QDateTime &when, double stability, double difficulty, const QDateTime &due)
{
    ReviewState s;
    s.stability = stability;
    s.difficulty = difficulty;
    s.lastReview = when;
    s.due = due;
    s.reps = 3;
    return s;
}

} // namespace

class tst_reviewschedule : public QObject
{
    Q_OBJECT
private slots:
    void studyDay_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QDate>("day");
        // 17:00 UTC is 01:00 in Shanghai the next calendar day: still the day before.
        QTest::addRow("1 a.m. counts for the day before")
            << "Asia/Shanghai" << QDateTime(QDate(2026, 12, 14), QTime(17, 0), Qt::UTC) << QDate(2026, 12, 14);
        QTest::addRow("3:59 a.m.") << "Asia/Shanghai" << QDateTime(QDate(2026, 12, 14), QTime(19, 59), Qt::UTC)
                                   << QDate(2026, 12, 14);
        QTest::addRow("4 a.m. starts the day")
            << "Asia/Shanghai" << QDateTime(QDate(2026, 12, 14), QTime(20, 0), Qt::UTC) << QDate(2026, 12, 15);
        QTest::addRow("evening, UTC date behind")
            << "Asia/Shanghai" << QDateTime(QDate(2026, 12, 15), QTime(15, 30), Qt::UTC) << QDate(2026, 12, 15);
        QTest::addRow("same instant in New York")
            << "America/New_York" << QDateTime(QDate(2026, 12, 15), QTime(15, 30), Qt::UTC) << QDate(2026, 12, 15);
        QTest::addRow("New York 1:30 a.m. before clocks go back (EDT)")
            << "America/New_York" << QDateTime(QDate(2026, 11, 1), QTime(5, 30), Qt::UTC) << QDate(2026, 10, 31);
        QTest::addRow("New York 3:30 a.m. after clocks went back (EST)")
            << "America/New_York" << QDateTime(QDate(2026, 11, 1), QTime(8, 30), Qt::UTC) << QDate(2026, 10, 31);
        QTest::addRow("New York 4 a.m. after clocks went back")
            << "America/New_York" << QDateTime(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC) << QDate(2026, 11, 1);
    }
    void studyDay()
    {
        QFETCH(QString, zone);
        QFETCH(QDateTime, utc);
        QFETCH(QDate, day);
        const QTimeZone z(zone.toLatin1());
        QVERIFY2(z.isValid(), qPrintable(zone));
        QCOMPARE(::studyDay(utc, z), day);
        // The day's start is its first instant.
        const QDateTime start = studyDayStart(day, z);
        QCOMPARE(::studyDay(start, z), day);
        QCOMPARE(::studyDay(start.addSecs(-1), z), day.addDays(-1));
    }

    // The first answer, a same-day repeat and an answer days later each take
    // their own update; Again makes the word due at once and counts a lapse
    // only at a day's first answer.
    void reviewUpdates()
    {
        const QTimeZone z = shanghai();
        const fsrs::Parameters p;
        const QDateTime first = at(z, 2026, 12, 1, 20);
        const ReviewState s1 = review({}, Grade::Good, first, z);
        QCOMPARE(s1.reps, 1);
        QCOMPARE(s1.stability, fsrs::initialStability(p, Grade::Good));
        QCOMPARE(s1.difficulty, fsrs::initialDifficulty(p, Grade::Good));
        QCOMPARE(s1.lastReview, first);
        QCOMPARE(s1.due, first.addMSecs(qint64(std::llround(fsrs::interval(p, s1.stability) * 86400000.0))));
        QVERIFY(!s1.dueReview);

        // At 2 a.m. it is still the same study day: the short-term update.
        const QDateTime night = at(z, 2026, 12, 2, 2);
        const ReviewState s2 = review(s1, Grade::Again, night, z);
        const fsrs::Memory m2 = fsrs::nextMemory(p, {s1.stability, s1.difficulty}, 0.0, Grade::Again);
        QCOMPARE(s2.stability, m2.stability);
        QCOMPARE(s2.difficulty, m2.difficulty);
        QCOMPARE(s2.due, night);
        QCOMPARE(s2.lapses, 0);
        QCOMPARE(s2.lastGrade, Grade::Again);

        // Three and a half real days later: the long-term update with the time
        // elapsed, a lapse, and a word that was due: one of the day's reviews.
        const QDateTime later = night.addSecs(3 * 86400 + 12 * 3600);
        const ReviewState s3 = review(s2, Grade::Again, later, z);
        const fsrs::Memory m3 = fsrs::nextMemory(p, {s2.stability, s2.difficulty}, 3.5, Grade::Again);
        QCOMPARE(s3.stability, m3.stability);
        QCOMPARE(s3.lapses, 1);
        QVERIFY(s3.dueReview);
        const ReviewState s4 = review(s3, Grade::Again, later.addSecs(600), z);
        QCOMPARE(s4.lapses, 1);
        QVERIFY(s4.dueReview);
        const ReviewState s5 = review(s4, Grade::Hard, later.addSecs(1200), z);
        QCOMPARE(s5.reps, 5);
        QVERIFY(s5.due > s5.lastReview);

        // A word answered early, before the day it falls due, is not a review.
        const ReviewState early = review(s1, Grade::Good, at(z, 2026, 12, 2, 9), z);
        QVERIFY(s1.due > at(z, 2026, 12, 3, 4));
        QVERIFY(!early.dueReview);
    }

    // A clock set backwards (or a record from a machine whose clock ran ahead):
    // the answer counts once, at the moment of the last one; nothing is lost,
    // the last review never moves back, and the word is not shown again as
    // if it had never been answered.
    void clockSetBackwards()
    {
        const QTimeZone z = shanghai();
        const fsrs::Parameters p;
        const QDateTime last = at(z, 2026, 12, 10, 20);
        const ReviewState s = answered(last, 5.0, 5.0, at(z, 2026, 12, 10, 9));
        const QDateTime past = at(z, 2026, 12, 7, 20);
        const ReviewState next = review(s, Grade::Good, past, z);
        QCOMPARE(next.reps, s.reps + 1);
        QCOMPARE(next.lastReview, last);
        QCOMPARE(next.stability, fsrs::shortTermStability(p, 5.0, Grade::Good));
        QCOMPARE(next.due, review(s, Grade::Good, last, z).due);
        // Listed three days before the answer, the word is one reviewed "today".
        const DailyReview list = todaysReview({s, next}, past, z);
        QVERIFY(list.words.isEmpty());
        // Answered wrong in the past: it comes back once the clock is right,
        // not at the past moment.
        const ReviewState wrong = review(s, Grade::Again, past, z);
        QCOMPARE(wrong.due, last);
        QCOMPARE(wrong.lapses, s.lapses);
    }

    // Most overdue first (in study days); among words as overdue, the lowest
    // retrievability first; words not due, answered today or never answered
    // are left out.
    void listOrder()
    {
        const QTimeZone z = shanghai();
        const QDateTime now = at(z, 2026, 12, 15, 19);
        QList<ReviewState> states;
        states << answered(at(z, 2026, 12, 10, 20), 2.0, 5.0, at(z, 2026, 12, 12, 20)) // 0: 3 days overdue
               << answered(at(z, 2026, 12, 1, 20), 10.0, 5.0, at(z, 2026, 12, 11, 20)) // 1: 4 days overdue
               << answered(at(z, 2026, 12, 12, 20), 3.0, 5.0, at(z, 2026, 12, 15, 21)) // 2: due tonight, R lower
               << answered(at(z, 2026, 12, 14, 20), 1.0, 5.0, at(z, 2026, 12, 15, 20)) // 3: due tonight, R higher
               << answered(at(z, 2026, 12, 14, 20), 3.0, 5.0, at(z, 2026, 12, 16, 3))  // 4: 3 a.m.: still today
               << answered(at(z, 2026, 12, 14, 20), 3.0, 5.0, at(z, 2026, 12, 16, 4))  // 5: tomorrow
               << ReviewState()                                                        // 6: never answered
               << answered(at(z, 2026, 12, 12, 19), 0.5, 5.0, at(z, 2026, 12, 13, 7)); // 7: 2 days overdue, R lowest
        ReviewState today = answered(at(z, 2026, 12, 15, 8), 3.0, 5.0, at(z, 2026, 12, 15, 9)); // 8: answered today
        states << today;
        QVERIFY(retrievabilityAt(states[2], now) < retrievabilityAt(states[3], now));
        QVERIFY(retrievabilityAt(states[3], now) < retrievabilityAt(states[4], now));
        const DailyReview list = todaysReview(states, now, z);
        QCOMPARE(list.words, QList<int>({1, 0, 7, 2, 3, 4}));
        QCOMPARE(list.dueTotal, 6);
        QCOMPARE(list.reviewedToday, 0);
        QCOMPARE(list.nextDueDay, QDate(2026, 12, 16));
        // The same record read in New York, where it is 6 a.m. on the 15th: the
        // days fall elsewhere (word 7 fell due on the 12th there; word 8 was
        // answered on the 14th), the instants stay as they are.
        QCOMPARE(todaysReview(states, now, QTimeZone("America/New_York")).words, QList<int>({1, 7, 0, 8, 2, 3, 4, 5}));
        // Nothing due: the day the next word falls due, 3 a.m. belonging to the day before.
        const DailyReview none =
            todaysReview({answered(now, 3.0, 5.0, at(z, 2026, 12, 18, 3))}, at(z, 2026, 12, 16, 5), z);
        QVERIFY(none.words.isEmpty());
        QCOMPARE(none.nextDueDay, QDate(2026, 12, 17));
    }

    // The cap: a backlog is worked off the most overdue first, and making the
    // list again after answering never brings more than the cap in a day.
    // A word answered wrong comes back at the end of the list until right.
    void capAndAgain()
    {
        const QTimeZone z = shanghai();
        QDateTime now = at(z, 2026, 12, 15, 9);
        QList<ReviewState> states;
        for (int i = 0; i < 150; ++i)
            states << answered(at(z, 2026, 11, 1, 20), 5.0, 5.0, at(z, 2026, 11, 1, 20).addSecs(3600 * (i + 1) * 5));
        DailyReview list = todaysReview(states, now, z, 20);
        QCOMPARE(list.words.size(), 20);
        QCOMPARE(list.dueTotal, 150);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(list.words[k], k);                             // the earliest due first
        QCOMPARE(todaysReview(states, now, z, 5).words.size(), 20); // caps below 20 are raised to it
        QCOMPARE(todaysReview(states, now, z, 10000).words.size(), 150);

        // Ten answered, the first wrong: ten more fresh words, then the wrong one.
        for (int k = 0; k < 10; ++k) {
            now = now.addSecs(30);
            states[k] = review(states[k], k == 0 ? Grade::Again : Grade::Good, now, z);
        }
        list = todaysReview(states, now, z, 20);
        QCOMPARE(list.reviewedToday, 10);
        QCOMPARE(list.words.size(), 11);
        QCOMPARE(list.words.first(), 10);
        QCOMPARE(list.words.last(), 0);
        // Right once: it leaves today's list; the day's 20 are then all done.
        states[0] = review(states[0], Grade::Good, now.addSecs(600), z);
        for (int k = 10; k < 20; ++k)
            states[k] = review(states[k], Grade::Good, now.addSecs(600 + k), z);
        list = todaysReview(states, now.addSecs(3600), z, 20);
        QVERIFY(list.words.isEmpty());
        QCOMPARE(list.reviewedToday, 20);
        QCOMPARE(list.dueTotal, 130);
        QCOMPARE(list.nextDueDay, QDate(2026, 12, 16));
        // Tomorrow the next 20 of the backlog.
        list = todaysReview(states, at(z, 2026, 12, 16, 9), z, 20);
        QCOMPARE(list.words.size(), 20);
        QCOMPARE(list.words.first(), 20);
    }

    // A year of a learner whose real memory follows the forgetting curve with
    // weights of their own: 1,000 words, 25 new a day, the default cap, and ten
    // days away late in the year.
    void simulatedYear()
    {
        const QTimeZone z = shanghai();
        const fsrs::Parameters model;
        const int words = 1000, newPerDay = 25, days = 365, cap = DefaultDailyCap;
        const int awayFrom = 250, awayDays = 10, back = awayFrom + awayDays;
        seedRandom(27);
        const auto chance = [] { return nextRandom(); };

        // The learner's true weights: each published weight scaled by up to
        // ±15 % per word.
        QList<fsrs::Parameters> truth(words);
        for (fsrs::Parameters &t : truth)
            for (double &w : t.w)
                w *= 0.85 + 0.3 * chance();
        QList<ReviewState> states(words);
        QList<fsrs::Memory> memory(words);
        QList<QDateTime> seen(words);
        QList<bool> dueWhileAway(words, false);
        const auto answer = [&](int i, const QDateTime &now) {
            const bool sameDay = seen[i].isValid() && ::studyDay(seen[i], z) == ::studyDay(now, z);
            const double elapsed = seen[i].isValid() ? double(seen[i].msecsTo(now)) / 86400000.0 : 0.0;
            const double recall = seen[i].isValid() ? fsrs::retrievability(truth[i], elapsed, memory[i].stability)
                                                    : 0.7; // a new word is known at once 7 times in 10
            const double x = chance();
            const Grade g = x >= recall        ? Grade::Again
                            : x < 0.1 * recall ? Grade::Easy
                            : x < 0.2 * recall ? Grade::Hard
                                               : Grade::Good;
            memory[i] = fsrs::nextMemory(truth[i], memory[i], sameDay ? 0.0 : std::max(elapsed, 1e-6), g);
            seen[i] = now;
            states[i] = review(states[i], g, now, z);
            return g != Grade::Again;
        };

        int maxDay = 0, reviews = 0, recalled = 0, backlog = -1, clearedIn = -1;
        double maxDelay = 0, maxDelayAway = 0;
        for (int day = 0; day < days; ++day) {
            if (day >= awayFrom && day < back)
                continue;
            QDateTime now = at(z, 2026, 1, 1, 18).addDays(day);
            // New words first, each practised until answered right.
            for (int i = day * newPerDay; i < qMin((day + 1) * newPerDay, words); ++i)
                for (int tries = 0; tries < 10 && !answer(i, now); ++tries)
                    now = now.addSecs(60);
            now = now.addSecs(3600);
            QSet<int> reviewed;
            for (int pass = 0; pass < 20; ++pass) {
                const DailyReview list = todaysReview(states, now, z, cap);
                QVERIFY(list.words.size() <= cap);
                int fresh = 0;
                for (int i : list.words)
                    fresh += !reviewed.contains(i);
                QVERIFY2(reviewed.size() + fresh <= cap, qPrintable(QString("day %1").arg(day)));
                if (pass == 0 && day == back)
                    backlog = list.dueTotal;
                if (list.words.isEmpty())
                    break;
                for (int i : list.words) {
                    const bool first = !reviewed.contains(i);
                    if (first) {
                        const double delay = qMax(0.0, double(states[i].due.msecsTo(now)) / 86400000.0);
                        if (dueWhileAway[i])
                            maxDelayAway = qMax(maxDelayAway, delay);
                        else
                            maxDelay = qMax(maxDelay, delay);
                        dueWhileAway[i] = false;
                    }
                    const bool right = answer(i, now);
                    if (first) {
                        ++reviews;
                        recalled += right;
                    }
                    reviewed.insert(i);
                    now = now.addSecs(20);
                }
                now = now.addSecs(600);
            }
            QVERIFY2(todaysReview(states, now, z, cap).words.isEmpty(), "the day's reviews end");
            maxDay = qMax(maxDay, int(reviewed.size()));
            QVERIFY2(reviewed.size() <= cap, qPrintable(QString("day %1: %2 words").arg(day).arg(reviewed.size())));
            if (day == awayFrom - 1) {
                // What falls due while the learner is away.
                const QDateTime away = studyDayStart(::studyDay(now, z).addDays(awayDays + 1), z);
                for (int i = 0; i < words; ++i)
                    dueWhileAway[i] = states[i].reps > 0 && states[i].due < away;
            }
            if (day >= back && clearedIn < 0 && todaysReview(states, now, z).dueTotal == 0)
                clearedIn = day - back + 1;
        }
        const double retention = double(recalled) / reviews;
        qInfo("%d words, %d days, %d new a day, cap %d: at most %d words reviewed in a day", words, days, newPerDay,
              cap, maxDay);
        qInfo("studying every day, a word was shown at most %.2f days after it fell due", maxDelay);
        qInfo("retention at review: %.4f (%d of %d reviews recalled)", retention, recalled, reviews);
        qInfo("after %d days away: a backlog of %d words, cleared in %d days (allowed %.2f); a word due while away "
              "was shown at most %.2f days late",
              awayDays, backlog, clearedIn, double(backlog) / cap + 2, maxDelayAway);
        QVERIFY(maxDay <= cap);
        QVERIFY(maxDelay <= 7.0);
        QVERIFY(retention >= 0.85);
        QVERIFY(backlog > cap); // the absence must make a backlog worth the name
        QVERIFY(clearedIn > 0 && clearedIn <= double(backlog) / cap + 2);
    }
};

QTEST_GUILESS_MAIN(tst_reviewschedule)
#include "tst_reviewschedule.moc"
