#pragma once

#include "data/learningrecord.h"
#include "data/records.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The program's learning record: study.db in the folder of the student file,
// opened with the first answer (or the first look at the mistake book). The
// record never stands in the way of study: when it cannot be opened or
// written, the student is told once in the program's run, the exercise goes
// on, and no more answers are written until the program starts again. A
// damaged file is set aside (and the student told) and a new one started.

// Records one judgement of the current student on a word of the current word
// list. The exercise calls it once per judgement, with mode naming itself.
void RecordAnswer(AnswerMode mode, const Text20 &english, AnswerResult result, qint64 ms);

// The time now, from the clock of services() (tests set it).
QDateTime AnswerTime();

// The zone of the student's study days: the computer's own.
QTimeZone StudyTimeZone();

// The time from a word shown to its answer, on the same clock.
class AnswerStopwatch
{
public:
    void restart() { m_start = AnswerTime(); }
    qint64 elapsedMs() const { return m_start.isValid() ? qMax<qint64>(0, m_start.msecsTo(AnswerTime())) : 0; }

private:
    QDateTime m_start;
};

// The record, opened when needed; null (after telling the student once)
// when it cannot be used.
LearningRecord *OpenLearningRecord();

// After a student's record left the student file: when no record with the
// same name remains (remaining), their rows leave the learning record too.
// A failure is shown; the student file is already written.
void ForgetStudentRecord(const QString &name, bool remaining);

// Closes the record and forgets that the student was told (each test starts
// afresh); busyTimeoutMs is how long a write waits for another program.
void ResetLearningRecord(int busyTimeoutMs = LearningRecord::DefaultBusyTimeoutMs);
