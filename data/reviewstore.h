#pragma once

#include "learningrecord.h"
#include "reviewschedule.h"

#include <QString>
#include <QTimeZone>
#include <QVector>

// The review schedule kept in the learning record: the memory state of every
// word a student has answered (one per student, book and English), updated in
// the transaction of each answer, and the students' review settings.

// A word of the schedule with its state.
struct ScheduledWord
{
    QString book;
    QString english;
    ReviewState state;
};

// The state after one answer of the record, or the state unchanged for an
// answer that gives no grade.
ReviewState reviewAnswer(const ReviewState &state, const Answer &answer, const QTimeZone &zone);

// Keeps record's schedule from now on: a step of every answer updates the
// word's state (study days in zone). The first time a record is kept this way
// (a file written before the schedule existed), every answer already in it is
// replayed once, oldest first, in one transaction. Call once per opened
// record; false, with nothing changed, when the replay cannot be written.
bool keepReviewSchedule(LearningRecord &record, const QTimeZone &zone, RecordError *error = nullptr);

// The student's scheduled words, in no particular order.
bool loadReviewStates(LearningRecord &record, const QString &student, QVector<ScheduledWord> *words,
                      RecordError *error = nullptr);

// The student's daily review cap: DefaultDailyCap until the student sets one;
// a stored value outside 20 to 500 is brought within.
bool reviewDailyCap(LearningRecord &record, const QString &student, int *cap, RecordError *error = nullptr);
// Stores the cap, brought within 20 to 500.
bool setReviewDailyCap(LearningRecord &record, const QString &student, int cap, RecordError *error = nullptr);

// The student's setting stored under key; fallback when there is none.
bool studentSetting(LearningRecord &record, const QString &student, const QString &key, const QString &fallback,
                    QString *value, RecordError *error = nullptr);
bool setStudentSetting(LearningRecord &record, const QString &student, const QString &key, const QString &value,
                       RecordError *error = nullptr);
