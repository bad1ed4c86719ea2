/*
 * Implements the study-day rule, the update of one word's schedule after an answer, and the list
 * of words to review today. studyDay and studyDayStart convert between instants and local study
 * days. review passes the elapsed time and the grade to fsrs::nextMemory and sets the next due
 * time from fsrs::interval. todaysReview scans all states once, sorts the due ones and cuts them
 * to the cap. It uses DayStarts, which caches the start instants of study days counted back from
 * today, to find how many study days each word is overdue.
 */
#include "reviewschedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double MSecsPerDay = 86400000.0;

// Fractional days, negative when to is before from: 36 hours gives 1.5.
double daysBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / MSecsPerDay;
}

// The starts of today and the study days before it, made as they are needed:
// a word's days overdue cost one look-up instead of a time-zone conversion.
class DayStarts
{
public:
    // Today's start is computed at once, so today0 and the first test in daysBefore can index
    // starts[0] without a check.
    DayStarts(QDate today, const QTimeZone &zone) : today(today), zone(zone) { start(0); }

    // Study days from the one holding the instant to today (0: today or later).
    int daysBefore(qint64 msecs)
    {
        if (msecs >= starts[0])
            return 0;
        // A 24-hour guess, then corrected across clock changes. Beyond ten
        // years the guess is near enough to order the words.
        int k = int(std::ceil(double(starts[0] - msecs) / MSecsPerDay));
        if (k > MaxExact)
            return k;
        // Moves forward while day k starts after the instant, then back while day k - 1 already
        // starts at or before it, so k ends as the nearest day back whose start is not after
        // msecs. With today starting at 04:00 and an instant at 03:00 the calendar day before, the
        // guess is 2; yesterday started at 04:00, after the instant, so k stays 2: the instant
        // belongs to the study day before yesterday.
        while (k < MaxExact && start(k) > msecs)
            ++k;
        while (k > 1 && start(k - 1) <= msecs)
            --k;
        return k;
    }
    qint64 today0() const { return starts[0]; }

private:
    // About ten years of days; past this the 24-hour guess is returned and no further starts are
    // computed.
    static constexpr int MaxExact = 3700;
    qint64 start(int k)
    {
        // Grows one day at a time, so starts[k] is always the start of the study day k days before
        // today.
        while (int(starts.size()) <= k)
            starts.push_back(studyDayStart(today.addDays(-qint64(starts.size())), zone).toMSecsSinceEpoch());
        return starts[k];
    }

    QDate today;
    QTimeZone zone;
    std::vector<qint64> starts;
};

} // namespace

QDate studyDay(const QDateTime &when, const QTimeZone &zone)
{
    const QDateTime local = when.toTimeZone(zone);
    const QDate date = local.date();
    // Local hours before StudyDayStartHour belong to the previous date: 01:30 on the 10th gives
    // the 9th.
    return local.time().hour() < StudyDayStartHour ? date.addDays(-1) : date;
}

QDateTime studyDayStart(QDate day, const QTimeZone &zone)
{
    // Returned in UTC, so it compares by milliseconds with the stored UTC instants.
    return QDateTime(day, QTime(StudyDayStartHour, 0), zone).toUTC();
}

ReviewState review(const ReviewState &state, fsrs::Grade grade, const QDateTime &when, const QTimeZone &zone,
                   const fsrs::Parameters &parameters)
{
    ReviewState next = state;
    // A state with no answers or no valid lastReview takes the first-answer path: a default memory
    // and 0 days elapsed. Lapses start at 0, and dueReview is false because a new word is not one
    // of the day's reviews.
    if (state.reps <= 0 || !state.lastReview.isValid()) {
        const fsrs::Memory first = fsrs::nextMemory(parameters, {}, 0.0, grade);
        next.stability = first.stability;
        next.difficulty = first.difficulty;
        next.lastReview = when.toUTC();
        next.reps = 1;
        next.lapses = 0;
        next.dueReview = false;
    } else {
        // An answer timed before the last one counts at the last one's moment.
        const QDateTime at = qMax(when.toUTC(), state.lastReview.toUTC());
        const QDate day = studyDay(at, zone);
        // Answers on the same study day pass 0 days elapsed, whatever the clock time between them.
        const bool sameDay = day == studyDay(state.lastReview, zone);
        const double elapsed = sameDay ? 0.0 : daysBetween(state.lastReview, at);
        const fsrs::Memory memory = fsrs::nextMemory(parameters, {state.stability, state.difficulty}, elapsed, grade);
        next.stability = memory.stability;
        next.difficulty = memory.difficulty;
        if (!sameDay) {
            // dueReview and lapses change only at the first answer of a new study day; later
            // answers that day keep the flag set by the first. The word counts as a due review
            // when it had no due time or its due day is today or earlier.
            next.dueReview = !state.due.isValid() || studyDay(state.due, zone) <= day;
            if (grade == fsrs::Grade::Again)
                ++next.lapses;
        }
        next.lastReview = at;
        ++next.reps;
    }
    next.lastGrade = grade;
    // After Again the due time is the answer itself. If the answer was a due review, todaysReview
    // lists the word again today; otherwise it places it no earlier than tomorrow.
    if (grade == fsrs::Grade::Again)
        next.due = next.lastReview;
    else
        next.due =
            next.lastReview.addMSecs(qint64(std::llround(fsrs::interval(parameters, next.stability) * MSecsPerDay)));
    return next;
}

double retrievabilityAt(const ReviewState &state, const QDateTime &now, const fsrs::Parameters &parameters)
{
    // A word never answered gives 0.
    if (state.reps <= 0 || !state.lastReview.isValid())
        return 0.0;
    // A now before the last answer counts as 0 days elapsed.
    return fsrs::retrievability(parameters, std::max(daysBetween(state.lastReview, now), 0.0), state.stability);
}

DailyReview todaysReview(const QList<ReviewState> &states, const QDateTime &now, const QTimeZone &zone, int cap)
{
    // A cap of 10 becomes 20, and a cap of 1000 becomes 500.
    cap = std::clamp(cap, MinDailyCap, MaxDailyCap);
    const QDate today = studyDay(now, zone);
    DayStarts days(today, zone);
    const qint64 todayStart = days.today0();
    // A due time before tomorrow's start makes the word due today, even when it falls later today.
    const qint64 tomorrowStart = studyDayStart(today.addDays(1), zone).toMSecsSinceEpoch();
    const qint64 nowMs = now.toMSecsSinceEpoch();

    struct Candidate
    {
        // Days since the last answer over stability: retrievability falls as it
        // grows, whatever the weights, so no power need be taken.
        double age;
        int overdue; // study days
        int index;
    };
    std::vector<Candidate> due;
    due.reserve(states.size());
    QList<int> againToday;
    qint64 nextDue = std::numeric_limits<qint64>::max();
    DailyReview result;
    for (int i = 0; i < states.size(); ++i) {
        const ReviewState &s = states[i];
        // Words never answered, or without valid times, are neither listed nor used for
        // nextDueDay.
        if (s.reps <= 0 || !s.lastReview.isValid() || !s.due.isValid())
            continue;
        const qint64 last = s.lastReview.toMSecsSinceEpoch();
        const qint64 dueMs = s.due.toMSecsSinceEpoch();
        // Only answers that were due reviews count toward the cap. Of those, the ones last
        // answered Again go to the end of the list; every other word answered today waits at least
        // until tomorrow.
        if (last >= todayStart) { // answered today (or, by a clock set backwards, later)
            if (s.dueReview) {
                ++result.reviewedToday;
                if (s.lastGrade == fsrs::Grade::Again) {
                    againToday.append(i);
                    continue;
                }
            }
            nextDue = std::min(nextDue, std::max(dueMs, tomorrowStart));
        } else if (dueMs < tomorrowStart) {
            // Time since the last answer over stability, with stability raised to at least
            // MinStability so a zero never divides: 3 days at stability 2 gives 1.5.
            const double age =
                double(std::max<qint64>(nowMs - last, 0)) / MSecsPerDay / std::max(s.stability, fsrs::MinStability);
            due.push_back({age, days.daysBefore(dueMs), i});
        } else {
            nextDue = std::min(nextDue, dueMs);
        }
    }
    result.dueTotal = int(due.size());

    // More study days overdue first, then the higher age (lower recall), then the lower index, so
    // the order is total and the same input always gives the same list.
    const auto first = [](const Candidate &a, const Candidate &b) {
        if (a.overdue != b.overdue)
            return a.overdue > b.overdue;
        if (a.age != b.age)
            return a.age > b.age;
        return a.index < b.index;
    };
    // What the cap leaves for today: with cap 100, 30 reviewed and 200 due, 70 are listed; a day
    // already past the cap lists none.
    const int room = std::clamp(cap - result.reviewedToday, 0, int(due.size()));
    // Partitions the best room words to the front and sorts only those, instead of sorting the
    // whole backlog.
    std::nth_element(due.begin(), due.begin() + room, due.end(), first);
    std::sort(due.begin(), due.begin() + room, first);
    // Due words left over by the cap come back tomorrow.
    if (room < int(due.size()))
        nextDue = std::min(nextDue, tomorrowStart); // the rest of the backlog
    result.words.reserve(room + againToday.size());
    for (int k = 0; k < room; ++k)
        result.words.append(due[k].index);
    // Words answered Again today are added after the due words and are not limited by room.
    result.words.append(againToday);
    // nextDueDay is never earlier than tomorrow, even for a due time earlier today.
    if (nextDue != std::numeric_limits<qint64>::max())
        result.nextDueDay =
            std::max(studyDay(QDateTime::fromMSecsSinceEpoch(nextDue, Qt::UTC), zone), today.addDays(1));
    return result;
}
