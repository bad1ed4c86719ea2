#pragma once

#include "sqlitedb.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

// The learning record: every judged answer of every student, and the mistake
// book kept from them, in one SQLite database beside the student file. It is
// an addition to the word files, which it never touches. Several programs may
// share the file: SQLite's locking (write-ahead log, a busy timeout) keeps
// their answers apart, and each answer is one transaction.

inline const QString LearningRecordFileName = QStringLiteral("study.db");

// The exercise that judged an answer; stored by its short name.
enum class AnswerMode { Type, Dictation, ChoiceEnglish, ChoiceChinese, Listening, Drop, Eye, Memory };
// "type", "dictation", "choice-en", "choice-zh", "listening", "drop", "eye", "memory".
QString answerModeName(AnswerMode mode);

enum class AnswerResult {
    Right,  // right without help
    Hinted, // right after a hint
    Wrong,
};
// "right", "hinted", "wrong".
QString answerResultName(AnswerResult result);

struct Answer
{
    QString student; // the name as the student file stores it
    QString book;    // the book's file name
    QString english; // the headword, trimmed
    AnswerMode mode = AnswerMode::Type;
    AnswerResult result = AnswerResult::Right;
    QDateTime answeredAt; // stored in UTC
    qint64 ms = 0;        // from the word shown to the answer
};

// A word of a student's mistake book.
struct MistakeWord
{
    QString book;
    QString english;
    int wrongCount = 0;
    QDateTime lastWrongAt; // UTC
    int rightStreak = 0;   // days with a right answer since the last wrong one
    QDate lastRightDay;    // null when none since the last wrong one
};

// The answers of one day (local time).
struct DayCount
{
    QDate day;
    int right = 0;
    int hinted = 0;
    int wrong = 0;
    int total() const { return right + hinted + wrong; }
};

// Why the record could not be used.
struct RecordError
{
    enum class Kind {
        None,
        DiskFull,    // no space left, or over the allowed file size
        NotWritable, // the file or its folder may not be written (or is on a read-only disk)
        Locked,      // another program held the database longer than the busy timeout
        Damaged,     // not an SQLite database, or one SQLite finds damaged
        Newer,       // written by a newer program with a schema this one does not know
        Other,
    };
    Kind kind = Kind::None;
    QString path;
    QString detail; // SQLite's and the system's own words

    bool isError() const { return kind != Kind::None; }
    // The cause in Chinese, without a full stop ("磁盘空间不足").
    QString causeText() const;
};

class LearningRecord
{
public:
    // The schema this program writes; older files are brought up to it.
    static constexpr int SchemaVersion = 3;
    static constexpr int DefaultBusyTimeoutMs = 2000;

    explicit LearningRecord(int busyTimeoutMs = DefaultBusyTimeoutMs);
    ~LearningRecord();
    LearningRecord(const LearningRecord &) = delete;
    LearningRecord &operator=(const LearningRecord &) = delete;

    // Opens, or creates, study.db in folder and brings its schema up to date.
    // A file that is not an SQLite database, or that SQLite finds damaged, is
    // never deleted: it is renamed aside to study-damaged-<date>-<time>.db
    // (its -wal and -shm files with it) and a new record is started; open
    // then succeeds and *setAside receives the name the old file took.
    bool open(const QString &folder, RecordError *error = nullptr, QString *setAside = nullptr,
              const QDateTime &now = QDateTime::currentDateTimeUtc());
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    QString path() const { return m_path; }

    // The one place where an answer is written: the answers row, the mistake
    // book's change, then every step added with addAnswerStep, all in one
    // transaction. False, with nothing written, when any of them fails.
    // The mistake book: a wrong answer puts the word in (or counts it again)
    // with its streak at 0; a hinted one sets the streak of a word in it
    // back to 0; a right one counts a new day of the streak, and the word
    // leaves the book on its third day.
    bool record(const Answer &answer, RecordError *error = nullptr);

    // A further change made with every answer, in its transaction (another
    // table kept from the answers). It returns false to undo the answer.
    using AnswerStep = std::function<bool(SqlDatabase &db, const Answer &answer)>;
    void addAnswerStep(AnswerStep step);

    // The student's mistake book, the most recent mistake first.
    bool mistakes(const QString &student, QVector<MistakeWord> *words, RecordError *error = nullptr);
    // The student's answers per local day from `from` to `to` (both included),
    // days without answers left out, in order.
    bool answersPerDay(const QString &student, const QDate &from, const QDate &to, QVector<DayCount> *days,
                       RecordError *error = nullptr);
    // Removes every row of student from every table that has a student column.
    bool removeStudent(const QString &student, RecordError *error = nullptr);

    // The connection, for the steps and queries of later tables.
    SqlDatabase &database() { return m_db; }
    // Fills error (when given) with the connection's last failure, for the
    // queries of later tables; returns false.
    bool failed(RecordError *error) { return fail(error); }

private:
    bool openFile(RecordError *error);
    bool migrate(RecordError *error);
    bool fail(RecordError *error);
    bool setAside(const QDateTime &now, QString *newName, RecordError *error);

    SqlDatabase m_db;
    QString m_folder;
    QString m_path;
    int m_busyTimeoutMs;
    QVector<AnswerStep> m_steps;
    SqlStatement m_insertAnswer;
    SqlStatement m_wrong;
    SqlStatement m_hinted;
    SqlStatement m_right;
    SqlStatement m_leave;
};

// The local day an answer counts for.
QDate answerDay(const QDateTime &answeredAt);
// The stored form of a time: UTC, ISO 8601 with milliseconds.
QString storedTime(const QDateTime &time);
QDateTime timeFromStored(const QString &text);
