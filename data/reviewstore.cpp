/*
 * Keeps the SQLite table review_states in step with the answers table. keepReviewSchedule opens
 * one immediate transaction; when review_replay has rows, it deletes every state and rebuilds them
 * by replaying all answers oldest first, then clears review_replay. After a commit it hands the
 * record an answer step, updateState, which reads, updates and writes back the row of the answered
 * word. loadReviewStates reads all states of one student. The settings functions keep key-value
 * text per student, and the daily cap is stored and read back through them, kept within
 * MinDailyCap to MaxDailyCap.
 */
#include "reviewstore.h"

#include <QHash>

#include <algorithm>

#include <sqlite3.h>

namespace {

const QString DailyCapKey = QStringLiteral("review.daily_cap");

// Times are stored as milliseconds since the epoch and read back as UTC.
QDateTime fromMSecs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

fsrs::Grade gradeFrom(qint64 value)
{
    // Any stored value outside 1 to 4 reads as Good.
    return value >= 1 && value <= 4 ? fsrs::Grade(value) : fsrs::Grade::Good;
}

// Reads the state columns from `first` on: stability, difficulty,
// last_review, due, reps, lapses, last_grade, due_review.
ReviewState stateAt(const SqlStatement &q, int first)
{
    ReviewState s;
    s.stability = q.realAt(first);
    s.difficulty = q.realAt(first + 1);
    s.lastReview = fromMSecs(q.intAt(first + 2));
    s.due = fromMSecs(q.intAt(first + 3));
    // reps and lapses are clamped to 0 through INT_MAX, so a negative or oversized stored value
    // cannot wrap when narrowed to int.
    s.reps = int(qBound(qint64(0), q.intAt(first + 4), qint64(INT_MAX)));
    s.lapses = int(qBound(qint64(0), q.intAt(first + 5), qint64(INT_MAX)));
    s.lastGrade = gradeFrom(q.intAt(first + 6));
    s.dueReview = q.intAt(first + 7) != 0;
    return s;
}

const char *const SelectState = "SELECT stability, difficulty, last_review, due, reps, lapses, last_grade, due_review "
                                "FROM review_states WHERE student = ?1 AND book = ?2 AND english = ?3";
// The ON CONFLICT target needs a uniqueness constraint on (student, book, english), so each word
// has at most one row per student and book.
const char *const UpsertState =
    "INSERT INTO review_states (student, book, english, stability, difficulty, last_review, due, reps, lapses, "
    "last_grade, due_review) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
    "ON CONFLICT (student, book, english) DO UPDATE SET stability = excluded.stability, "
    "difficulty = excluded.difficulty, last_review = excluded.last_review, due = excluded.due, "
    "reps = excluded.reps, lapses = excluded.lapses, last_grade = excluded.last_grade, "
    "due_review = excluded.due_review";

bool writeState(SqlDatabase &db, SqlStatement &upsert, const QString &student, const QString &book,
                const QString &english, const ReviewState &s)
{
    // The parameters follow the column order of UpsertState, with times as epoch milliseconds and
    // the grade and flag as integers.
    const bool done = upsert.bind(1, student)
                          .bind(2, book)
                          .bind(3, english)
                          .bindReal(4, s.stability)
                          .bindReal(5, s.difficulty)
                          .bind(6, s.lastReview.toMSecsSinceEpoch())
                          .bind(7, s.due.toMSecsSinceEpoch())
                          .bind(8, qint64(s.reps))
                          .bind(9, qint64(s.lapses))
                          .bind(10, qint64(int(s.lastGrade)))
                          .bind(11, qint64(s.dueReview ? 1 : 0))
                          .run();
    if (!done)
        db.noteError(upsert.step());
    // Reset after each run, whether it succeeded or not, so the same prepared statement can be
    // bound again for the next word during a replay.
    upsert.reset();
    return done;
}

// The step of every answer: the word's state read, updated and written back.
bool updateState(SqlDatabase &db, const Answer &a, const QTimeZone &zone)
{
    // An answer that gives no grade leaves the state untouched; true is returned so that the
    // answer step does not fail.
    if (!fsrs::gradeForAnswer(answerResultName(a.result), answerModeName(a.mode), a.ms))
        return true;
    SqlStatement select = db.prepare(SelectState);
    SqlStatement upsert = db.prepare(UpsertState);
    if (!select.isValid() || !upsert.isValid())
        return false;
    ReviewState state;
    // With no row yet, state stays the default of a word never answered, so review takes its
    // first-answer path.
    const int rc = select.bind(1, a.student).bind(2, a.book).bind(3, a.english).step();
    if (rc == SQLITE_ROW)
        state = stateAt(select, 0);
    else if (rc != SQLITE_DONE) {
        db.noteError(rc);
        return false;
    }
    // The select is finished before the write to the same table.
    select = SqlStatement();
    return writeState(db, upsert, a.student, a.book, a.english, reviewAnswer(state, a, zone));
}

AnswerMode modeFromName(const QString &name)
{
    for (AnswerMode m : {AnswerMode::Type, AnswerMode::Dictation, AnswerMode::ChoiceEnglish, AnswerMode::ChoiceChinese,
                         AnswerMode::Listening, AnswerMode::Drop, AnswerMode::Eye, AnswerMode::Memory}) {
        if (answerModeName(m) == name)
            return m;
    }
    return AnswerMode::Eye; // a mode this program does not know gives no Easy
}

// Every state built afresh from the answers, oldest first (in the order they
// were written among answers of the same moment), within the caller's
// transaction.
bool replayAnswers(SqlDatabase &db, const QTimeZone &zone)
{
    if (!db.exec("DELETE FROM review_states"))
        return false;
    QHash<QString, QHash<QString, QHash<QString, ReviewState>>> states; // student → book → english
    SqlStatement q = db.prepare("SELECT student, book, english, mode, result, answered_at, ms FROM answers "
                                "ORDER BY answered_at, id");
    if (!q.isValid())
        return false;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        Answer a;
        a.student = q.textAt(0);
        a.book = q.textAt(1);
        a.english = q.textAt(2);
        a.mode = modeFromName(q.textAt(3));
        const QString result = q.textAt(4);
        // Any stored result other than wrong or hinted counts as Right.
        a.result = result == u"wrong"    ? AnswerResult::Wrong
                   : result == u"hinted" ? AnswerResult::Hinted
                                         : AnswerResult::Right;
        a.answeredAt = timeFromStored(q.textAt(5));
        a.ms = q.intAt(6);
        if (!a.answeredAt.isValid())
            continue; // a time this program cannot read places the answer nowhere
        // operator[] creates a default, never-answered state the first time a word is seen, so the
        // first answer takes the first-answer path.
        ReviewState &s = states[a.student][a.book][a.english];
        s = reviewAnswer(s, a, zone);
    }
    if (rc != SQLITE_DONE) {
        db.noteError(rc);
        return false;
    }
    q = SqlStatement();
    SqlStatement upsert = db.prepare(UpsertState);
    if (!upsert.isValid())
        return false;
    for (auto student = states.cbegin(); student != states.cend(); ++student) {
        for (auto book = student->cbegin(); book != student->cend(); ++book) {
            for (auto word = book->cbegin(); word != book->cend(); ++word) {
                // Words whose answers gave no grade keep reps 0 and get no row, which matches a
                // table in which the delete above removed every row.
                if (word->reps > 0 && !writeState(db, upsert, student.key(), book.key(), word.key(), *word))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

ReviewState reviewAnswer(const ReviewState &state, const Answer &a, const QTimeZone &zone)
{
    const std::optional<fsrs::Grade> grade =
        fsrs::gradeForAnswer(answerResultName(a.result), answerModeName(a.mode), a.ms);
    return grade ? review(state, *grade, a.answeredAt, zone) : state;
}

bool keepReviewSchedule(LearningRecord &record, const QTimeZone &zone, RecordError *error)
{
    SqlDatabase &db = record.database();
    // An immediate transaction takes the write lock before review_replay is read, so the count,
    // the rebuild and the clearing of review_replay commit together or not at all; a failure
    // leaves review_replay as it was, and a later call replays again.
    if (!db.exec("BEGIN IMMEDIATE"))
        return record.failed(error);
    bool ok = true;
    SqlStatement pending = db.prepare("SELECT count(*) FROM review_replay");
    const int rc = pending.step();
    if (rc != SQLITE_ROW) {
        db.noteError(rc);
        ok = false;
    }
    // No rebuild when review_replay is empty; a failed count makes the whole call fail.
    const bool replay = ok && pending.intAt(0) > 0;
    pending = SqlStatement();
    if (replay)
        ok = replayAnswers(db, zone) && db.exec("DELETE FROM review_replay");
    if (!ok || !db.exec("COMMIT")) {
        record.failed(error);
        db.rollback();
        return false;
    }
    // The zone is captured by value, so the step keeps it after this call returns.
    record.addAnswerStep([zone](SqlDatabase &db, const Answer &a) { return updateState(db, a, zone); });
    return true;
}

bool loadReviewStates(LearningRecord &record, const QString &student, QVector<ScheduledWord> *words, RecordError *error)
{
    // The list is cleared first and again on failure, so the caller never sees a partial list.
    words->clear();
    SqlStatement q = record.database().prepare(
        "SELECT book, english, stability, difficulty, last_review, due, reps, lapses, last_grade, due_review "
        "FROM review_states WHERE student = ?1");
    if (!q.isValid())
        return record.failed(error);
    q.bind(1, student);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        words->append({q.textAt(0), q.textAt(1), stateAt(q, 2)});
    if (rc != SQLITE_DONE) {
        record.database().noteError(rc);
        words->clear();
        return record.failed(error);
    }
    return true;
}

bool studentSetting(LearningRecord &record, const QString &student, const QString &key, const QString &fallback,
                    QString *value, RecordError *error)
{
    *value = fallback;
    SqlStatement q = record.database().prepare("SELECT value FROM settings WHERE student = ?1 AND key = ?2");
    if (!q.isValid())
        return record.failed(error);
    const int rc = q.bind(1, student).bind(2, key).step();
    // With no row the fallback stays in value, and that is still a success.
    if (rc == SQLITE_ROW)
        *value = q.textAt(0);
    else if (rc != SQLITE_DONE) {
        record.database().noteError(rc);
        return record.failed(error);
    }
    return true;
}

bool setStudentSetting(LearningRecord &record, const QString &student, const QString &key, const QString &value,
                       RecordError *error)
{
    SqlStatement q = record.database().prepare("INSERT INTO settings (student, key, value) VALUES (?1, ?2, ?3) "
                                               "ON CONFLICT (student, key) DO UPDATE SET value = excluded.value");
    if (!q.isValid())
        return record.failed(error);
    if (!q.bind(1, student).bind(2, key).bind(3, value).run()) {
        record.database().noteError(q.step());
        return record.failed(error);
    }
    return true;
}

bool reviewDailyCap(LearningRecord &record, const QString &student, int *cap, RecordError *error)
{
    *cap = DefaultDailyCap;
    QString text;
    // Missing or non-numeric text leaves the default of 100; a stored number is clamped, so "5"
    // reads as 20 and "900" as 500.
    if (!studentSetting(record, student, DailyCapKey, QString(), &text, error))
        return false;
    bool ok = false;
    const int stored = text.toInt(&ok);
    if (ok)
        *cap = std::clamp(stored, MinDailyCap, MaxDailyCap);
    return true;
}

bool setReviewDailyCap(LearningRecord &record, const QString &student, int cap, RecordError *error)
{
    // The cap is clamped on writing as well, so the stored text is always within range.
    return setStudentSetting(record, student, DailyCapKey, QString::number(std::clamp(cap, MinDailyCap, MaxDailyCap)),
                             error);
}
