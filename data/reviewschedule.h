#pragma once

#include "fsrs.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTimeZone>

// The review schedule of one student's words: when each word is due, the day
// rule, and the list of words to review today. Pure functions over plain
// values; times are instants (stored as UTC), days are the student's local
// study days.

// A study day is the student's local calendar day starting at 4 a.m.: an
// answer at 1 a.m. belongs to the day before.
inline constexpr int StudyDayStartHour = 4;

// The study day of an instant in the given time zone.
QDate studyDay(const QDateTime &when, const QTimeZone &zone);
// The instant at which a study day starts in the given time zone (4 a.m.
// local, or the first moment after it when a clock change skips it).
QDateTime studyDayStart(QDate day, const QTimeZone &zone);

// What the schedule keeps of one word.
struct ReviewState
{
    double stability = 0.0;  // days; 0 until the first answer
    double difficulty = 0.0; // 1 to 10; 0 until the first answer
    QDateTime lastReview;    // the latest answer; invalid until the first
    QDateTime due;           // when recall is expected to fall to the desired retention
    int reps = 0;            // answers given
    int lapses = 0;          // days on which the learnt word was forgotten at its first answer
    fsrs::Grade lastGrade = fsrs::Grade::Good;
    // The word was due when it was first answered on the study day of
    // lastReview: it is one of that day's reviews and counts toward its cap.
    bool dueReview = false;
};

// The state after answering with grade at when, in the student's time zone.
//
// The first answer sets the initial stability and difficulty. A later answer
// on the same study day as the one before takes the same-day (short-term)
// update; on a later day, the update for the real time elapsed since it.
// After Again the word is due again at once (it comes back the same day until
// answered right); after any other grade it is due an interval later.
//
// An answer timed before the last one (a clock set backwards, or a record
// written elsewhere) is still counted, once, as though given at the moment of
// the last answer: the same study day, no time elapsed. The last review time
// never moves backwards, so nothing already scheduled is lost or shown twice.
ReviewState review(const ReviewState &state, fsrs::Grade grade, const QDateTime &when, const QTimeZone &zone,
                   const fsrs::Parameters &parameters = {});

// The chance that the word is recalled at now (1 before the last answer).
double retrievabilityAt(const ReviewState &state, const QDateTime &now, const fsrs::Parameters &parameters = {});

inline constexpr int DefaultDailyCap = 100;
inline constexpr int MinDailyCap = 20;
inline constexpr int MaxDailyCap = 500;

struct DailyReview
{
    // Indices into the states, in the order to show them: words due by the end
    // of today, most overdue (in study days) first, the lowest retrievability
    // first among those as overdue; then the words answered wrong today that
    // are not yet answered right.
    QList<int> words;
    int dueTotal = 0;      // words due by the end of today that are not yet answered today, the cap aside
    int reviewedToday = 0; // words already reviewed today (they count toward the cap)
    // The study day of the earliest due word not in the list; invalid when
    // there is none.
    QDate nextDueDay;
};

// Today's review at now: what is due, at most cap words a day (cap is kept
// within 20 to 500). Words already reviewed today count toward the cap, so a
// day never brings more than cap words however often the list is made; a
// backlog is worked off the most overdue first, at most cap a day. A word
// answered on this study day (or later, by a clock set backwards) is not due
// again today unless it was one of today's reviews and its last answer was
// Again; a word first learnt or practised early today and answered wrong is
// due from tomorrow. Words never answered are not scheduled.
DailyReview todaysReview(const QList<ReviewState> &states, const QDateTime &now, const QTimeZone &zone,
                         int cap = DefaultDailyCap);
