/*
 * Keeps the learning record, an SQLite database in the user's folder. open upgrades the schema
 * through the Migrations entries in one transaction, and on a damaged file sets it aside and
 * starts a fresh one. It then prepares the statements that record reuses. record writes one
 * answer, updates the mistake book and runs every added AnswerStep inside one immediate
 * transaction, so they land together or not at all. The readers return mistakes and per-day
 * counts, removeStudent clears a student from every table with a student column, and fail turns
 * the connection's last code and errno into a RecordError.
 */
#include "learningrecord.h"

#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <sqlite3.h>

#include <cerrno>

namespace {

// Each entry brings the schema from its index to the next version. Entries
// are only ever added at the end.
const char *const Migrations[] = {
    // 0 → 1: answers and the mistake book.
    "CREATE TABLE answers ("
    "  id INTEGER PRIMARY KEY,"
    "  student TEXT NOT NULL,"
    "  book TEXT NOT NULL,"
    "  english TEXT NOT NULL,"
    "  mode TEXT NOT NULL,"
    "  result TEXT NOT NULL CHECK (result IN ('right', 'hinted', 'wrong')),"
    "  answered_at TEXT NOT NULL,"
    "  ms INTEGER NOT NULL);"
    "CREATE INDEX answers_by_student_time ON answers (student, answered_at);"
    "CREATE TABLE mistakes ("
    "  student TEXT NOT NULL,"
    "  book TEXT NOT NULL,"
    "  english TEXT NOT NULL,"
    "  wrong_count INTEGER NOT NULL,"
    "  last_wrong_at TEXT NOT NULL,"
    "  right_streak INTEGER NOT NULL DEFAULT 0,"
    "  last_right_day TEXT,"
    "  PRIMARY KEY (student, book, english)) WITHOUT ROWID;",
    // 1 → 2: the review schedule (each word's memory state, times in
    // milliseconds since 1970 UTC), the students' settings, and the mark that
    // the answers recorded before the schedule was kept are still to be
    // replayed into it (data/reviewstore.cpp).
    "CREATE TABLE review_states ("
    "  student TEXT NOT NULL,"
    "  book TEXT NOT NULL,"
    "  english TEXT NOT NULL,"
    "  stability REAL NOT NULL,"
    "  difficulty REAL NOT NULL,"
    "  last_review INTEGER NOT NULL,"
    "  due INTEGER NOT NULL,"
    "  reps INTEGER NOT NULL,"
    "  lapses INTEGER NOT NULL,"
    "  last_grade INTEGER NOT NULL,"
    "  due_review INTEGER NOT NULL,"
    "  PRIMARY KEY (student, book, english)) WITHOUT ROWID;"
    "CREATE TABLE settings ("
    "  student TEXT NOT NULL,"
    "  key TEXT NOT NULL,"
    "  value TEXT NOT NULL,"
    "  PRIMARY KEY (student, key)) WITHOUT ROWID;"
    "CREATE TABLE review_replay (pending INTEGER NOT NULL);"
    "INSERT INTO review_replay (pending) VALUES (1);",
    // 2 → 3: the answers summed for the statistics (data/studystats.cpp),
    // kept by triggers in the answer's own transaction whoever writes it: per
    // quarter hour of UTC (seconds since 1970 / 900), so a study day in any
    // zone is a run of them, and per word (its wrong answers, its first
    // answer). Filled once from the answers already recorded.
    "CREATE TABLE answer_quarters ("
    "  student TEXT NOT NULL,"
    "  quarter INTEGER NOT NULL,"
    "  right_count INTEGER NOT NULL,"
    "  hinted_count INTEGER NOT NULL,"
    "  wrong_count INTEGER NOT NULL,"
    "  PRIMARY KEY (student, quarter)) WITHOUT ROWID;"
    "CREATE TABLE answer_words ("
    "  student TEXT NOT NULL,"
    "  book TEXT NOT NULL,"
    "  english TEXT NOT NULL,"
    "  wrong_count INTEGER NOT NULL,"
    "  first_at TEXT NOT NULL,"
    "  PRIMARY KEY (student, book, english)) WITHOUT ROWID;"
    "INSERT INTO answer_quarters (student, quarter, right_count, hinted_count, wrong_count)"
    "  SELECT student, CAST(strftime('%s', answered_at) AS INTEGER) / 900 AS q,"
    "    SUM(result = 'right'), SUM(result = 'hinted'), SUM(result = 'wrong')"
    "  FROM answers WHERE strftime('%s', answered_at) IS NOT NULL GROUP BY student, q;"
    "INSERT INTO answer_words (student, book, english, wrong_count, first_at)"
    "  SELECT student, book, english, SUM(result = 'wrong'), MIN(answered_at) FROM answers"
    "  GROUP BY student, book, english;"
    "CREATE TRIGGER answers_summed AFTER INSERT ON answers BEGIN"
    "  INSERT INTO answer_quarters (student, quarter, right_count, hinted_count, wrong_count)"
    "    SELECT NEW.student, CAST(strftime('%s', NEW.answered_at) AS INTEGER) / 900,"
    "      NEW.result = 'right', NEW.result = 'hinted', NEW.result = 'wrong'"
    "    WHERE strftime('%s', NEW.answered_at) IS NOT NULL"
    "    ON CONFLICT (student, quarter) DO UPDATE SET right_count = right_count + excluded.right_count,"
    "      hinted_count = hinted_count + excluded.hinted_count, wrong_count = wrong_count + excluded.wrong_count;"
    "  INSERT INTO answer_words (student, book, english, wrong_count, first_at)"
    "    VALUES (NEW.student, NEW.book, NEW.english, NEW.result = 'wrong', NEW.answered_at)"
    "    ON CONFLICT (student, book, english) DO UPDATE SET wrong_count = wrong_count + excluded.wrong_count,"
    "      first_at = min(first_at, excluded.first_at);"
    "END;",
};
// Adding a migration without raising SchemaVersion, or the other way round, stops the build here.
static_assert(std::size(Migrations) == LearningRecord::SchemaVersion);

// The right answers on different days that take a word out of the mistake book.
constexpr int StreakToLeave = 3;

RecordError::Kind kindOf(int code, int sysErrno)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_IOERR_WRITE, for one,
    // reduces to SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return RecordError::Kind::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return RecordError::Kind::NotWritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RecordError::Kind::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return RecordError::Kind::Damaged;
    case SQLITE_IOERR:
        // An I/O error says nothing of its reason by itself, so the system errno picks the kind.
        switch (sysErrno) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return RecordError::Kind::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return RecordError::Kind::NotWritable;
        case 0:
            // SQLite keeps the errno of a failed write with the file, not the
            // connection: a write that failed for a reason not told is, by
            // far most often, a full disk (or a file over its size limit).
            return code == SQLITE_IOERR_WRITE ? RecordError::Kind::DiskFull : RecordError::Kind::Other;
        default:
            return RecordError::Kind::Other;
        }
    default:
        return RecordError::Kind::Other;
    }
}

bool isDamage(int code)
{
    // Only a file that is not a database, or a damaged one, is set aside. A locked, full or
    // unwritable file is left where it is.
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

} // namespace

QString answerModeName(AnswerMode mode)
{
    switch (mode) {
    case AnswerMode::Type:
        return QStringLiteral("type");
    case AnswerMode::Dictation:
        return QStringLiteral("dictation");
    case AnswerMode::ChoiceEnglish:
        return QStringLiteral("choice-en");
    case AnswerMode::ChoiceChinese:
        return QStringLiteral("choice-zh");
    case AnswerMode::Listening:
        return QStringLiteral("listening");
    case AnswerMode::Drop:
        return QStringLiteral("drop");
    case AnswerMode::Eye:
        return QStringLiteral("eye");
    case AnswerMode::Memory:
        return QStringLiteral("memory");
    }
    // A value outside the enum gives an empty name.
    return {};
}

QString answerResultName(AnswerResult result)
{
    switch (result) {
    case AnswerResult::Right:
        return QStringLiteral("right");
    case AnswerResult::Hinted:
        return QStringLiteral("hinted");
    case AnswerResult::Wrong:
        return QStringLiteral("wrong");
    }
    return {};
}

QString RecordError::causeText() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::DiskFull:
        return QStringLiteral("磁盘空间不足");
    case Kind::NotWritable:
        return QStringLiteral("没有写入学习记录文件或其所在文件夹的权限");
    case Kind::Locked:
        return QStringLiteral("学习记录文件正被另一个程序长时间占用");
    case Kind::Damaged:
        return QStringLiteral("学习记录文件已损坏");
    case Kind::Newer:
        return QStringLiteral("学习记录文件由较新版本的程序建立");
    case Kind::Other:
        return QStringLiteral("学习记录文件无法读写（%1）").arg(detail);
    }
    return {};
}

QDate answerDay(const QDateTime &answeredAt)
{
    // Mistake-book days are local calendar days. An answer at 23:50 and one at 00:10 fall on two
    // days, even when both lie in the same UTC day.
    return answeredAt.toLocalTime().date();
}

QString storedTime(const QDateTime &time)
{
    // Every stored time is UTC in one format. This keeps the text in time order, which the range
    // compare in answersPerDay and ORDER BY last_wrong_at rely on.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFromStored(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text stored without milliseconds is read as a second try. Text that is neither form gives an
    // invalid QDateTime.
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// The busy timeout is only applied when openFile opens the connection.
LearningRecord::LearningRecord(int busyTimeoutMs) : m_busyTimeoutMs(busyTimeoutMs) {}

LearningRecord::~LearningRecord()
{
    close();
}

void LearningRecord::close()
{
    // Each prepared statement is let go before the connection it was prepared on is closed.
    m_insertAnswer = SqlStatement();
    m_wrong = SqlStatement();
    m_hinted = SqlStatement();
    m_right = SqlStatement();
    m_leave = SqlStatement();
    m_db.close();
}

// Always returns false, so callers can write return fail(error). It reads the connection's last
// code and errno, so it must run before any later statement, the rollback included, replaces them.
bool LearningRecord::fail(RecordError *error)
{
    if (error) {
        error->kind = kindOf(m_db.lastCode(), m_db.lastSystemErrno());
        error->path = m_path;
        error->detail = QStringLiteral("%1 (%2)").arg(m_db.lastMessage()).arg(m_db.lastCode());
        if (m_db.lastSystemErrno())
            error->detail += QStringLiteral(": ") + QString::fromLocal8Bit(strerror(m_db.lastSystemErrno()));
    }
    return false;
}

bool LearningRecord::open(const QString &folder, RecordError *error, QString *setAsideName, const QDateTime &now)
{
    // A reused object drops its earlier connection and error first.
    close();
    if (error)
        *error = RecordError();
    m_folder = folder;
    m_path = QDir(folder).filePath(LearningRecordFileName);
    if (openFile(error))
        return true;
    // Only damage is worth a fresh file. Every other failure returns with the file left untouched.
    if (!isDamage(m_db.lastCode()))
        return false;
    // The connection is closed before the rename, so it no longer holds the damaged file.
    close();
    QString newName;
    if (!setAside(now, &newName, error))
        return false;
    if (setAsideName)
        *setAsideName = newName;
    // The second open is on a new file. If it fails too, nothing further is set aside.
    return openFile(error);
}

bool LearningRecord::openFile(RecordError *error)
{
    if (!m_db.open(m_path))
        return fail(error);
    m_db.setBusyTimeout(m_busyTimeoutMs);
    // A connection's first statement reads the file: a file that is not a
    // database shows here. NORMAL in WAL mode: a commit survives the
    // program's end however abrupt; only a power cut may take the last ones.
    if (!m_db.exec("PRAGMA journal_mode = WAL") || !m_db.exec("PRAGMA synchronous = NORMAL")) {
        fail(error);
        m_db.close();
        return false;
    }
    if (!migrate(error)) {
        // migrate has already filled in a Newer error. Calling fail would overwrite it with the
        // connection's last code.
        if (!error || error->kind != RecordError::Kind::Newer)
            fail(error);
        m_db.close();
        return false;
    }
    // In each statement ?1 to ?3 are the student, book and word. ?4 is the answer time in m_wrong,
    // the local day in m_right, and the streak threshold in m_leave.
    m_insertAnswer = m_db.prepare("INSERT INTO answers (student, book, english, mode, result, answered_at, ms) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    m_wrong = m_db.prepare("INSERT INTO mistakes (student, book, english, wrong_count, last_wrong_at, right_streak, "
                           "last_right_day) VALUES (?1, ?2, ?3, 1, ?4, 0, NULL) "
                           "ON CONFLICT (student, book, english) DO UPDATE SET wrong_count = wrong_count + 1, "
                           "last_wrong_at = excluded.last_wrong_at, right_streak = 0, last_right_day = NULL");
    // A hint breaks the streak but is no mistake: a word not in the book gets no row.
    m_hinted = m_db.prepare("UPDATE mistakes SET right_streak = 0, last_right_day = NULL "
                            "WHERE student = ?1 AND book = ?2 AND english = ?3");
    // The last_right_day test counts at most one right answer per day. Right answers on Monday,
    // again Monday, Tuesday and Wednesday give streaks 1, 1, 2 and 3.
    m_right = m_db.prepare("UPDATE mistakes SET right_streak = right_streak + 1, last_right_day = ?4 "
                           "WHERE student = ?1 AND book = ?2 AND english = ?3 "
                           "AND (last_right_day IS NULL OR last_right_day <> ?4)");
    m_leave = m_db.prepare("DELETE FROM mistakes WHERE student = ?1 AND book = ?2 AND english = ?3 "
                           "AND right_streak >= ?4");
    if (!m_insertAnswer.isValid() || !m_wrong.isValid() || !m_hinted.isValid() || !m_right.isValid() ||
        !m_leave.isValid()) {
        fail(error);
        close();
        return false;
    }
    return true;
}

bool LearningRecord::migrate(RecordError *error)
{
    // The write lock is taken before the version is read, so two programs opening a new file at
    // once cannot both run the migrations. The second one waits, then finds the version already
    // raised.
    if (!m_db.exec("BEGIN IMMEDIATE"))
        return false;
    auto rollback = [this] {
        m_db.rollback();
        return false;
    };
    // The version table sits outside Migrations so that a new, empty file reads as version 0.
    if (!m_db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
        return rollback();
    SqlStatement read = m_db.prepare("SELECT version FROM schema_version");
    int version = 0;
    bool hasRow = false;
    // No row means a new file, which starts at version 0.
    const int rc = read.step();
    if (rc == SQLITE_ROW) {
        version = int(read.intAt(0));
        hasRow = true;
    } else if (rc != SQLITE_DONE) {
        m_db.noteError(rc);
        read = SqlStatement();
        return rollback();
    }
    read = SqlStatement();
    // A file from a newer schema is left exactly as it was. The caller gets Kind::Newer and no
    // damage handling.
    if (version > SchemaVersion) {
        m_db.rollback();
        if (error) {
            error->kind = RecordError::Kind::Newer;
            error->path = m_path;
            error->detail = QStringLiteral("schema %1").arg(version);
        }
        return false;
    }
    // A file at version 1 runs Migrations[1] and Migrations[2] and ends at 3. All of it sits in
    // the one transaction, so a failure halfway leaves the file at version 1.
    for (int v = version; v < SchemaVersion; ++v) {
        if (!m_db.exec(Migrations[v]))
            return rollback();
    }
    if (!hasRow) {
        SqlStatement insert = m_db.prepare("INSERT INTO schema_version (version) VALUES (?1)");
        if (!insert.bind(1, qint64(SchemaVersion)).run()) {
            m_db.noteError(insert.step());
            return rollback();
        }
    } else if (version < SchemaVersion) {
        SqlStatement update = m_db.prepare("UPDATE schema_version SET version = ?1");
        if (!update.bind(1, qint64(SchemaVersion)).run()) {
            return rollback();
        }
    }
    if (!m_db.exec("COMMIT"))
        return rollback();
    return true;
}

bool LearningRecord::setAside(const QDateTime &now, QString *newName, RecordError *error)
{
    // Names go study-damaged-<stamp>.db, then -2, -3 and so on while a file of that name exists.
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir dir(m_folder);
    QString name = QStringLiteral("study-damaged-%1.db").arg(stamp);
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("study-damaged-%1-%2.db").arg(stamp).arg(n);
    if (!QFile::rename(m_path, dir.filePath(name))) {
        if (error) {
            *error = RecordError();
            error->kind = RecordError::Kind::NotWritable;
            error->path = m_path;
            error->detail = QStringLiteral("rename failed");
        }
        return false;
    }
    // The write-ahead log and shared-memory files move with the database, so the fresh file made
    // at m_path does not meet the damaged one's log.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (QFile::exists(side))
            QFile::rename(side, dir.filePath(name + QLatin1String(suffix)));
    }
    *newName = name;
    return true;
}

void LearningRecord::addAnswerStep(AnswerStep step)
{
    // Steps run in the order added, after the mistake book is updated and inside the answer's
    // transaction.
    m_steps.append(std::move(step));
}

bool LearningRecord::record(const Answer &a, RecordError *error)
{
    if (!isOpen()) {
        if (error) {
            error->kind = RecordError::Kind::Other;
            error->path = m_path;
            error->detail = QStringLiteral("not open");
        }
        return false;
    }
    if (!m_db.exec("BEGIN IMMEDIATE"))
        return fail(error);
    // One text serves both the answers row and last_wrong_at, so the two always hold the same
    // time.
    const QString at = storedTime(a.answeredAt);
    bool ok = m_insertAnswer.bind(1, a.student)
                  .bind(2, a.book)
                  .bind(3, a.english)
                  .bind(4, answerModeName(a.mode))
                  .bind(5, answerResultName(a.result))
                  .bind(6, at)
                  .bind(7, qMax<qint64>(0, a.ms))
                  .run();
    if (!ok)
        m_db.noteError(m_insertAnswer.step());
    // The reset comes whether or not the insert ran, so the statement can be bound again on the
    // next answer.
    m_insertAnswer.reset();
    auto keyed = [&a](SqlStatement &s) -> SqlStatement & {
        return s.bind(1, a.student).bind(2, a.book).bind(3, a.english);
    };
    auto run = [this](SqlStatement &s) {
        const bool done = s.run();
        if (!done)
            m_db.noteError(s.step());
        s.reset();
        return done;
    };
    if (ok) {
        switch (a.result) {
        case AnswerResult::Wrong:
            ok = run(keyed(m_wrong).bind(4, at));
            break;
        case AnswerResult::Hinted:
            ok = run(keyed(m_hinted));
            break;
        case AnswerResult::Right: {
            const QString day = answerDay(a.answeredAt).toString(Qt::ISODate);
            // m_right runs before m_leave, so the delete sees the streak just raised. A streak of
            // 2 plus a right answer on a new day becomes 3, and the word leaves the book.
            ok = run(keyed(m_right).bind(4, day)) && run(keyed(m_leave).bind(4, qint64(StreakToLeave)));
            break;
        }
        }
    }
    // Each step gets the connection and the answer. Once anything has failed, no later step runs.
    for (const AnswerStep &step : std::as_const(m_steps)) {
        if (!ok)
            break;
        ok = step(m_db, a);
    }
    // fail is called before the rollback, so the error names the statement that failed and not the
    // rollback.
    if (ok && m_db.exec("COMMIT"))
        return true;
    fail(error);
    m_db.rollback();
    return false;
}

bool LearningRecord::mistakes(const QString &student, QVector<MistakeWord> *words, RecordError *error)
{
    // The list is emptied first, and again on failure, so the caller never sees a partial list.
    words->clear();
    SqlStatement q = m_db.prepare("SELECT book, english, wrong_count, last_wrong_at, right_streak, last_right_day "
                                  "FROM mistakes WHERE student = ?1 ORDER BY last_wrong_at DESC, english");
    if (!q.isValid())
        return fail(error);
    q.bind(1, student);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        MistakeWord w;
        w.book = q.textAt(0);
        w.english = q.textAt(1);
        // Stored counts are cut to the int range, and a negative one reads as 0.
        w.wrongCount = int(qBound(qint64(0), q.intAt(2), qint64(INT_MAX)));
        w.lastWrongAt = timeFromStored(q.textAt(3));
        w.rightStreak = int(qBound(qint64(0), q.intAt(4), qint64(INT_MAX)));
        // A NULL last_right_day leaves lastRightDay at MistakeWord's default.
        if (!q.isNullAt(5))
            w.lastRightDay = QDate::fromString(q.textAt(5), Qt::ISODate);
        words->append(w);
    }
    if (rc != SQLITE_DONE) {
        m_db.noteError(rc);
        words->clear();
        return fail(error);
    }
    return true;
}

bool LearningRecord::answersPerDay(const QString &student, const QDate &from, const QDate &to, QVector<DayCount> *days,
                                   RecordError *error)
{
    days->clear();
    // Bounds in UTC for the index; the day itself in local time.
    const QString lo = storedTime(QDateTime(from, QTime(0, 0)));
    const QString hi = storedTime(QDateTime(to.addDays(1), QTime(0, 0)));
    SqlStatement q = m_db.prepare(
        "SELECT date(answered_at, 'localtime') AS day, "
        "SUM(result = 'right'), SUM(result = 'hinted'), SUM(result = 'wrong') "
        "FROM answers WHERE student = ?1 AND answered_at >= ?2 AND answered_at < ?3 GROUP BY day ORDER BY day");
    if (!q.isValid())
        return fail(error);
    q.bind(1, student).bind(2, lo).bind(3, hi);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        DayCount d;
        d.day = QDate::fromString(q.textAt(0), Qt::ISODate);
        d.right = int(q.intAt(1));
        d.hinted = int(q.intAt(2));
        d.wrong = int(q.intAt(3));
        days->append(d);
    }
    if (rc != SQLITE_DONE) {
        m_db.noteError(rc);
        days->clear();
        return fail(error);
    }
    return true;
}

bool LearningRecord::removeStudent(const QString &student, RecordError *error)
{
    if (!m_db.exec("BEGIN IMMEDIATE"))
        return fail(error);
    // Every table with a student column, including those added later.
    QStringList tables;
    {
        // Each table is joined with its own column list, which keeps only the tables that have a
        // student column.
        SqlStatement q = m_db.prepare("SELECT m.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS c "
                                      "WHERE m.type = 'table' AND c.name = 'student'");
        int rc;
        while ((rc = q.step()) == SQLITE_ROW)
            tables.append(q.textAt(0));
        if (rc != SQLITE_DONE)
            m_db.noteError(rc);
        // A statement that failed to prepare shows only here, after the step loop.
        if (!q.isValid() || rc != SQLITE_DONE) {
            fail(error);
            m_db.rollback();
            return false;
        }
    }
    bool ok = true;
    // All the deletes share one transaction, and the first failure rolls every table back.
    for (const QString &table : std::as_const(tables)) {
        QString quoted = table;
        // Any quote in a table name is doubled, so the name stays a single quoted identifier.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql = "DELETE FROM \"" + quoted.toUtf8() + "\" WHERE student = ?1";
        SqlStatement del = m_db.prepare(sql.constData());
        ok = del.isValid() && del.bind(1, student).run();
        if (!ok) {
            if (del.isValid())
                m_db.noteError(del.step());
            break;
        }
    }
    if (ok && m_db.exec("COMMIT"))
        return true;
    fail(error);
    m_db.rollback();
    return false;
}
