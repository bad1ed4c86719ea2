/*
 * Wraps one SQLite connection and its prepared statements in move-only owners. A statement records
 * the first failing bind in m_bindError instead of reporting it at once, and step() then returns
 * that code without running, so a chain of binds needs only one check. SqlDatabase keeps the code,
 * errno and text of the last failed call, and noteError() lets statement steps report through it.
 * Statements must be destroyed before close(), as the close comment states.
 */
#include "sqlitedb.h"

#include <sqlite3.h>

#include <utility>

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

SqlStatement::SqlStatement(SqlStatement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_bindError(other.m_bindError)
{}

SqlStatement &SqlStatement::operator=(SqlStatement &&other) noexcept
{
    // The self-check keeps a self-move from finalizing the statement it would go on to hold.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_bindError = other.m_bindError;
    }
    return *this;
}

SqlStatement &SqlStatement::bind(int index, const QString &text)
{
    // Binding on an invalid statement does nothing; the chain falls through to step(), which
    // returns SQLITE_MISUSE.
    if (!m_stmt)
        return *this;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this returns.
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqlStatement &SqlStatement::bind(int index, qint64 value)
{
    if (!m_stmt)
        return *this;
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqlStatement &SqlStatement::bindNull(int index)
{
    if (!m_stmt)
        return *this;
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqlStatement &SqlStatement::bindReal(int index, double value)
{
    if (!m_stmt)
        return *this;
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

int SqlStatement::step()
{
    if (!m_stmt)
        return SQLITE_MISUSE;
    // A failed bind makes every step fail with that bind's code without running the statement.
    if (m_bindError)
        return m_bindError;
    return sqlite3_step(m_stmt);
}

bool SqlStatement::run()
{
    int rc;
    // Result rows are stepped over and discarded; only the final code decides success.
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

void SqlStatement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    // Bindings and the stored bind error are cleared too, so an earlier failure does not carry
    // into the next run.
    sqlite3_clear_bindings(m_stmt);
    m_bindError = 0;
}

qint64 SqlStatement::intAt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqlStatement::textAt(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null QString; the byte count is passed so the text is decoded to its
    // full stored length.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

double SqlStatement::realAt(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

bool SqlStatement::isNullAt(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

SqlDatabase::~SqlDatabase()
{
    close();
}

bool SqlDatabase::open(const QString &path)
{
    // Any earlier connection is dropped and the error fields are cleared before the new attempt.
    close();
    m_code = 0;
    m_systemErrno = 0;
    m_message.clear();
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read while the handle SQLite may return on failure still exists, and
        // close() then frees it.
        noteError(rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

void SqlDatabase::close()
{
    // Statements are owned by their holders, who drop them first.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqlDatabase::exec(const char *sql)
{
    // Without a connection the call fails with SQLITE_MISUSE recorded as the last error.
    if (!m_db)
        return noteError(SQLITE_MISUSE) == SQLITE_OK;
    return noteError(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

SqlStatement SqlDatabase::prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (!m_db) {
        noteError(SQLITE_MISUSE);
        return SqlStatement();
    }
    if (noteError(sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)) != SQLITE_OK) {
        // sqlite3_finalize accepts a null statement, so this is harmless when prepare produced
        // none.
        sqlite3_finalize(stmt);
        return SqlStatement();
    }
    return SqlStatement(stmt);
}

void SqlDatabase::setBusyTimeout(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void SqlDatabase::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqlDatabase::noteError(int code)
{
    // SQLITE_ROW and SQLITE_DONE are normal step results and leave the stored error unchanged. The
    // code is returned unchanged so callers can compare it.
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return code;
    m_code = code;
    m_systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
    // Without a connection only SQLite's generic text for the code is available.
    m_message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    return code;
}
