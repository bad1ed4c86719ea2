#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of an SQLite connection and its prepared statements. Every
// statement with values goes through SqlStatement's bind calls: no value is
// ever spliced into SQL text.

class SqlStatement
{
public:
    SqlStatement() = default;
    ~SqlStatement();
    SqlStatement(SqlStatement &&other) noexcept;
    SqlStatement &operator=(SqlStatement &&other) noexcept;
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are 1-based, as SQLite numbers them.
    SqlStatement &bind(int index, const QString &text);
    SqlStatement &bind(int index, qint64 value);
    SqlStatement &bindNull(int index);
    // A real number (named apart: an int literal would fit both overloads).
    SqlStatement &bindReal(int index, double value);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // True when the statement ran to its end without error (rows are skipped).
    bool run();
    // Ready to run again with new values.
    void reset();

    qint64 intAt(int column) const;
    QString textAt(int column) const;
    double realAt(int column) const;
    bool isNullAt(int column) const;

private:
    friend class SqlDatabase;
    explicit SqlStatement(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    sqlite3_stmt *m_stmt = nullptr;
    int m_bindError = 0;
};

class SqlDatabase
{
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase &) = delete;
    SqlDatabase &operator=(const SqlDatabase &) = delete;

    // Opens (creating when missing) the database file at path. False with
    // lastCode() set when SQLite cannot open it.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Statements without values (schema, pragmas, BEGIN / COMMIT).
    bool exec(const char *sql);
    SqlStatement prepare(const char *sql);

    void setBusyTimeout(int ms);
    // Undoes the open transaction, if SQLite has not already; leaves the
    // last error as it was.
    void rollback();

    // The error of the last call that failed: SQLite's extended result code,
    // the operating system's errno behind it (0 when none) and SQLite's text.
    int lastCode() const { return m_code; }
    int lastSystemErrno() const { return m_systemErrno; }
    QString lastMessage() const { return m_message; }
    // Takes the error of a statement that failed as the connection's.
    int noteError(int code);

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    int m_code = 0;
    int m_systemErrno = 0;
    QString m_message;
};
