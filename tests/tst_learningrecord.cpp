// The learning record's database: the rows an answer leaves, the mistake
// book's rule, the schema's versions, and what real failures leave behind (a
// full disk, a read-only folder, a file that is not a database, a database
// locked by another program, writers in several processes, a writer killed).
#include "data/learningrecord.h"
#include "tests/testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

namespace {

// A fixed UTC noon, so every stored timestamp ends in "Z" and the day an answer falls on does not
// depend on the machine's time zone.
const QDateTime Day1(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc());

// Builds a typed answer with defaults: mode Type, 1500 ms, and the student and book that most
// queries below expect. Tests override only the fields they check.
Answer answer(const QString &english, AnswerResult result, const QDateTime &at = Day1,
              const QString &student = QStringLiteral("小明"), const QString &book = QStringLiteral("e01.lib"))
{
    Answer a;
    a.student = student;
    a.book = book;
    a.english = english;
    a.mode = AnswerMode::Type;
    a.result = result;
    a.answeredAt = at;
    a.ms = 1500;
    return a;
}

// Runs one query on the database file with a connection of its own and
// returns the first column of every row, joined by "|".
QString query(const QString &path, const char *sql)
{
    // Opens a connection of its own, separate from the one inside LearningRecord, so it reads only
    // what has been committed to the file. Failures return marker strings rather than an empty
    // string, because mistakeBookRule expects "" for an empty mistake book and an error must not
    // pass as that.
    SqlDatabase db;
    if (!db.open(path))
        return QStringLiteral("<cannot open>");
    SqlStatement q = db.prepare(sql);
    if (!q.isValid())
        return QStringLiteral("<error: %1>").arg(db.lastMessage());
    QStringList rows;
    int rc;
    // Steps until the statement stops giving rows. Any end code other than SQLITE_DONE, such as a
    // busy or corrupt result, is reported instead of the partial join.
    while ((rc = q.step()) == SQLITE_ROW)
        rows.append(q.textAt(0));
    if (rc != SQLITE_DONE)
        return QStringLiteral("<error %1>").arg(rc);
    return rows.join(QLatin1Char('|'));
}

QString integrity(const QString &path)
{
    // An intact file gives the single row "ok". Any other text lists the problems found.
    return query(path, "PRAGMA integrity_check");
}

int answerRows(const QString &path)
{
    // An error marker converts to 0, so a failed count shows up as a wrong number.
    return query(path, "SELECT count(*) FROM answers").toInt();
}

} // namespace

class tst_learningrecord : public QObject
{
    Q_OBJECT
private slots:
    // Checks the stored text forms: ChoiceChinese is written as "choice-zh" and Type as "type",
    // times are in ISO form with milliseconds and "Z". A wrong answer starts a mistake row with
    // count 1, streak 0 and a null last_right_day, shown as "-". The hinted answer adds no mistake
    // row.
    void anAnswerLeavesItsRow()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        Answer a = answer(QStringLiteral("apple"), AnswerResult::Wrong);
        a.mode = AnswerMode::ChoiceChinese;
        a.ms = 2345;
        QVERIFY(record.record(a));
        QVERIFY(record.record(answer(QStringLiteral("pear"), AnswerResult::Hinted)));
        const QString db = env.path("study.db");
        QCOMPARE(query(db, "SELECT student || ',' || book || ',' || english || ',' || mode || ',' || result || ',' || "
                           "answered_at || ',' || ms FROM answers ORDER BY id"),
                 QStringLiteral("小明,e01.lib,apple,choice-zh,wrong,2026-03-02T12:00:00.000Z,2345|"
                                "小明,e01.lib,pear,type,hinted,2026-03-02T12:00:00.000Z,1500"));
        QCOMPARE(query(db,
                       "SELECT student || ',' || book || ',' || english || ',' || wrong_count || ',' || last_wrong_at "
                       "|| ',' || right_streak || ',' || ifnull(last_right_day, '-') FROM mistakes"),
                 QStringLiteral("小明,e01.lib,apple,1,2026-03-02T12:00:00.000Z,0,-"));
        // The journal mode is kept in the file, so a new connection reads "wal" only if open() set
        // it.
        QCOMPARE(query(db, "PRAGMA journal_mode"), QStringLiteral("wal"));
        QCOMPARE(query(db, "SELECT version FROM schema_version"), QString::number(LearningRecord::SchemaVersion));
    }

    // Steps are "W", "H" or "R" (wrong, hinted, right) followed by the day.
    void mistakeBookRule_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected"); // wrong_count,right_streak; empty when not in the book
        // Trace: W1 puts the word in the book at 1,0. R1, R2 and R3 give the streak 1, 2 and 3,
        // and a third right day removes the row.
        QTest::addRow("right on three days leaves") << "W1 R1 R2 R3"
                                                    << "";
        QTest::addRow("days need not follow each other") << "W1 R2 R5 R9"
                                                         << "";
        // Four more right answers on day 1 raise the streak only once, so the row stays at 1,1.
        QTest::addRow("one day counts once") << "W1 R1 R1 R1 R1"
                                             << "1,1";
        // Trace: W1 gives 1,0. R1 and R2 give 1,2. W3 gives 2,0. R3 and R4 give 2,2.
        QTest::addRow("a wrong answer sets the streak back") << "W1 R1 R2 W3 R3 R4"
                                                             << "2,2";
        // The hint resets the streak to 0 but leaves wrong_count at 1, so R3 and R4 end at 1,2.
        QTest::addRow("a hinted answer sets the streak back") << "W1 R1 R2 H3 R3 R4"
                                                              << "1,2";
        QTest::addRow("right without a mistake adds nothing") << "R1 R2"
                                                              << "";
        QTest::addRow("hinted without a mistake adds nothing") << "H1"
                                                               << "";
        // After R3 removes the row, the first W4 starts a new row at 1,0 rather than continuing
        // the old count. The second W4 gives 2,0.
        QTest::addRow("wrong again after leaving comes back") << "W1 R1 R2 R3 W4 W4"
                                                              << "2,0";
    }
    void mistakeBookRule()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        // The first letter of each step picks the result. The rest is a day number d, mapped to
        // Day1 plus d-1 days, all at noon.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const AnswerResult result = step[0] == QLatin1Char('W')   ? AnswerResult::Wrong
                                        : step[0] == QLatin1Char('H') ? AnswerResult::Hinted
                                                                      : AnswerResult::Right;
            QVERIFY(record.record(answer(QStringLiteral("apple"), result, Day1.addDays(step.mid(1).toInt() - 1))));
        }
        // With no mistake row, the zero rows join to "", which matches an empty expected value.
        QCOMPARE(query(env.path("study.db"), "SELECT wrong_count || ',' || right_streak FROM mistakes"), expected);
        QVector<MistakeWord> words;
        QVERIFY(record.mistakes(QStringLiteral("小明"), &words));
        // mistakes() must agree with the table: one word while the row exists, none after it is
        // removed.
        QCOMPARE(words.size(), expected.isEmpty() ? 0 : 1);
        // Every step leaves its own answer row, including right and hinted answers that never
        // touch the mistake book.
        QCOMPARE(answerRows(env.path("study.db")), int(steps.split(QLatin1Char(' ')).size()));
    }

    // Mistakes are keyed by student, book and word. The same word in e02.lib is a separate row,
    // and 小红's apple is not listed for 小明.
    void mistakesAreKeptPerStudentAndBook()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong, Day1)));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong, Day1.addSecs(60), "小明", "e02.lib")));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong, Day1, "小红")));
        QVERIFY(record.record(answer("pear", AnswerResult::Wrong, Day1.addSecs(120))));
        QVector<MistakeWord> words;
        QVERIFY(record.mistakes(QStringLiteral("小明"), &words));
        QCOMPARE(words.size(), 3);
        // The most recent mistake first.
        QCOMPARE(words[0].english, QStringLiteral("pear"));
        QCOMPARE(words[1].book, QStringLiteral("e02.lib"));
        QCOMPARE(words[1].lastWrongAt, Day1.addSecs(60));
        QCOMPARE(words[2].book, QStringLiteral("e01.lib"));
        QCOMPARE(words[2].wrongCount, 1);
    }

    // Answers on days +0 and +2 fall inside the range from first to first+2, while the answer on
    // day +5 and 小红's answer are left out.
    void answersPerDay()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(record.record(answer("a", AnswerResult::Right, Day1)));
        QVERIFY(record.record(answer("b", AnswerResult::Wrong, Day1)));
        QVERIFY(record.record(answer("c", AnswerResult::Hinted, Day1.addDays(2))));
        QVERIFY(record.record(answer("d", AnswerResult::Right, Day1.addDays(5))));
        QVERIFY(record.record(answer("e", AnswerResult::Right, Day1.addDays(2), "小红")));
        QVector<DayCount> days;
        const QDate first = answerDay(Day1);
        QVERIFY(record.answersPerDay(QStringLiteral("小明"), first, first.addDays(2), &days));
        // Day +1 has no answers and gets no entry, so only two days come back.
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0].day, first);
        QCOMPARE(days[0].right, 1);
        QCOMPARE(days[0].wrong, 1);
        QCOMPARE(days[1].day, first.addDays(2));
        QCOMPARE(days[1].hinted, 1);
        // The only answer on day +2 is hinted, and it still counts toward total().
        QCOMPARE(days[1].total(), 1);
    }

    // removeStudent must clear every table that has a student column, including one created after
    // open().
    void aStudentIsRemovedFromEveryTable()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        // A table added later with a student column goes too.
        QVERIFY(record.database().exec("CREATE TABLE later (student TEXT, english TEXT)"));
        // An extra answer step runs with the same connection each time record() is called, which
        // fills the later table.
        record.addAnswerStep([](SqlDatabase &db, const Answer &a) {
            SqlStatement s = db.prepare("INSERT INTO later (student, english) VALUES (?1, ?2)");
            return s.bind(1, a.student).bind(2, a.english).run();
        });
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong)));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong, Day1, "小红")));
        QVERIFY(record.removeStudent(QStringLiteral("小明")));
        const QString db = env.path("study.db");
        QCOMPARE(query(db, "SELECT student FROM answers"), QStringLiteral("小红"));
        QCOMPARE(query(db, "SELECT student FROM mistakes"), QStringLiteral("小红"));
        QCOMPARE(query(db, "SELECT student FROM later"), QStringLiteral("小红"));
    }

    // The extra step fails, so record() returns false. Neither the pear answer row nor its mistake
    // row is left, which shows the answer and its steps commit or roll back together.
    void aFailingStepUndoesTheAnswer()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong)));
        record.addAnswerStep(
            [](SqlDatabase &db, const Answer &) { return db.exec("INSERT INTO no_such_table VALUES (1)"); });
        QVERIFY(!record.record(answer("pear", AnswerResult::Wrong)));
        const QString db = env.path("study.db");
        QCOMPARE(answerRows(db), 1);
        QCOMPARE(query(db, "SELECT english FROM mistakes"), QStringLiteral("apple"));
    }

    // A file at version 0 that holds only schema_version is built up to the current schema on
    // open(), and answers can then be recorded.
    void olderSchemaIsBroughtUpToDate()
    {
        TestEnvironment env;
        {
            SqlDatabase db;
            QVERIFY(db.open(env.path("study.db")));
            QVERIFY(db.exec("CREATE TABLE schema_version (version INTEGER NOT NULL);"
                            "INSERT INTO schema_version VALUES (0);"));
        }
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong)));
        QCOMPARE(query(env.path("study.db"), "SELECT version FROM schema_version"),
                 QString::number(LearningRecord::SchemaVersion));
    }

    // Version 99 is newer than SchemaVersion. open() must refuse with Newer, stay closed, and
    // leave every byte of the file unchanged, including the unknown answers table.
    void newerSchemaIsLeftAlone()
    {
        TestEnvironment env;
        {
            SqlDatabase db;
            QVERIFY(db.open(env.path("study.db")));
            QVERIFY(db.exec("PRAGMA journal_mode = WAL; CREATE TABLE schema_version (version INTEGER NOT NULL);"
                            "INSERT INTO schema_version VALUES (99); CREATE TABLE answers (future TEXT);"));
        }
        const QByteArray before = fileBytes(env.path("study.db"));
        LearningRecord record;
        RecordError error;
        QVERIFY(!record.open(env.folder(), &error));
        QCOMPARE(error.kind, RecordError::Kind::Newer);
        QVERIFY(!record.isOpen());
        QCOMPARE(fileBytes(env.path("study.db")), before);
        QCOMPARE(query(env.path("study.db"), "SELECT version FROM schema_version"), QStringLiteral("99"));
    }

    void aFileThatIsNotADatabaseIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Plain text repeated 100 times, so the file is larger than a header but is not a database
        // at all.
        QTest::addRow("text") << QByteArray("这不是数据库 not a database at all, just some text\n").repeated(100);
        // A database whose first page is overwritten.
        QTest::addRow("header destroyed") << QByteArray();
    }
    void aFileThatIsNotADatabaseIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        TestEnvironment env;
        const QString path = env.path("study.db");
        // The empty data row builds a real database of 50 answers, more than 4096 bytes, and then
        // overwrites its first 100 bytes, which hold the SQLite header.
        if (bytes.isEmpty()) {
            {
                LearningRecord record;
                QVERIFY(record.open(env.folder()));
                for (int i = 0; i < 50; ++i)
                    QVERIFY(record.record(answer(QStringLiteral("w%1").arg(i), AnswerResult::Wrong)));
            }
            bytes = fileBytes(path);
            QVERIFY(bytes.size() > 4096);
            bytes.replace(0, 100, QByteArray(100, 'x'));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        LearningRecord record;
        RecordError error;
        QString aside;
        // The given time names the set-aside copy as study-damaged-YYYYMMDD-HHMMSS.db. The copy
        // must hold exactly the damaged bytes, and a new, intact database takes the original name.
        QVERIFY(record.open(env.folder(), &error, &aside, QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7))));
        QCOMPARE(aside, QStringLiteral("study-damaged-20260302-090507.db"));
        QCOMPARE(fileBytes(env.path(aside)), bytes);
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong)));
        QCOMPARE(answerRows(path), 1);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
    }

    // Twenty answers are committed before the file size limit is set to 0 for one scoped call.
    void fullDiskLosesNothingRecorded()
    {
        TestEnvironment env;
        const QString path = env.path("study.db");
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        for (int i = 0; i < 20; ++i)
            QVERIFY(record.record(answer(QStringLiteral("w%1").arg(i), AnswerResult::Wrong)));
        RecordError error;
        {
            FileSizeLimit full(0);
            // The failed answer must report DiskFull and leave no row.
            QVERIFY(!record.record(answer(QStringLiteral("lost"), AnswerResult::Wrong, Day1.addDays(1)), &error));
        }
        QVERIFY2(error.kind == RecordError::Kind::DiskFull, qPrintable(error.detail));
        QCOMPARE(error.causeText(), QStringLiteral("磁盘空间不足"));
        // The connection goes on once there is room again.
        QVERIFY(record.record(answer(QStringLiteral("after"), AnswerResult::Wrong)));
        record.close();
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        QCOMPARE(answerRows(path), 21);
        QCOMPARE(query(path, "SELECT count(*) FROM answers WHERE english = 'lost'"), QStringLiteral("0"));
    }

    // With no room at all, creating the database on open() fails with DiskFull.
    void fullDiskWhenStarting()
    {
        TestEnvironment env;
        LearningRecord record;
        RecordError error;
        {
            FileSizeLimit full(0);
            QVERIFY(!record.open(env.folder(), &error));
        }
        QCOMPARE(error.kind, RecordError::Kind::DiskFull);
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addRow("no record yet") << false;
        QTest::addRow("record with answers") << true;
    }
    // With the folder, and for the second row the file too, made read-only, nothing may change on
    // disk and the error must be NotWritable.
    void readOnlyFolder()
    {
        QFETCH(bool, existing);
        TestEnvironment env;
        const QString path = env.path("study.db");
        if (existing) {
            LearningRecord record;
            QVERIFY(record.open(env.folder()));
            for (int i = 0; i < 10; ++i)
                QVERIFY(record.record(answer(QStringLiteral("w%1").arg(i), AnswerResult::Wrong)));
        }
        const QByteArray before = fileBytes(path);
        RecordError error;
        {
            PermissionsEnforced asUser;
            ReadOnlyPath locked(env.folder());
            std::optional<ReadOnlyPath> file;
            if (existing)
                file.emplace(path);
            // Confirms that the folder really cannot be written. Otherwise the checks below would
            // prove nothing.
            QVERIFY(!canCreateFileIn(env.folder()));
            LearningRecord record;
            // Either open() or the first record() may be the call that fails. Because of the
            // short-circuit, error comes from open() when it fails and from record() otherwise.
            QVERIFY(!(record.open(env.folder(), &error) && record.record(answer("x", AnswerResult::Wrong), &error)));
        }
        QCOMPARE(error.kind, RecordError::Kind::NotWritable);
        QCOMPARE(fileBytes(path), before);
        if (existing) {
            QCOMPARE(integrity(path), QStringLiteral("ok"));
            QCOMPARE(answerRows(path), 10);
        }
    }

    void lockedLongerThanTheBusyTimeout()
    {
        TestEnvironment env;
        const QString path = env.path("study.db");
        // The test name ties this constructor value to the busy timeout.
        LearningRecord record(100);
        QVERIFY(record.open(env.folder()));
        QVERIFY(record.record(answer("first", AnswerResult::Wrong)));
        SqlDatabase other;
        QVERIFY(other.open(path));
        // BEGIN IMMEDIATE takes the write lock and keeps it until COMMIT, longer than the timeout.
        QVERIFY(other.exec("BEGIN IMMEDIATE; INSERT INTO answers (student, book, english, mode, result, "
                           "answered_at, ms) VALUES ('小红', 'e01.lib', 'x', 'type', 'right', '2026', 0)"));
        RecordError error;
        // While the other connection holds the lock, the write must fail with Locked rather than
        // wait.
        QVERIFY(!record.record(answer("second", AnswerResult::Wrong), &error));
        QCOMPARE(error.kind, RecordError::Kind::Locked);
        QVERIFY(other.exec("COMMIT"));
        QVERIFY(record.record(answer("third", AnswerResult::Wrong), &error));
        // "second" left nothing behind. The other connection's x, committed in between, sits
        // between first and third.
        QCOMPARE(query(path, "SELECT english FROM answers ORDER BY id"), QStringLiteral("first|x|third"));
        QCOMPARE(integrity(path), QStringLiteral("ok"));
    }

    // A writer that waits for a lock shorter than its busy timeout loses nothing.
    void twoProcessesAnsweringAtOnce()
    {
        TestEnvironment env;
        {
            LearningRecord record; // made first, so that neither writer makes it
            QVERIFY(record.open(env.folder()));
        }
        // Each writer process gets its own student and records this many answers, so per-student
        // counts show whether any answer was lost.
        const int each = 400;
        QProcess a, b;
        a.start(QStringLiteral(QB_RECORDWRITER), {env.folder(), QStringLiteral("甲"), QString::number(each)});
        b.start(QStringLiteral(QB_RECORDWRITER), {env.folder(), QStringLiteral("乙"), QString::number(each)});
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QString path = env.path("study.db");
        QCOMPARE(query(path, "SELECT count(*) FROM answers WHERE student = '甲'"), QString::number(each));
        QCOMPARE(query(path, "SELECT count(*) FROM answers WHERE student = '乙'"), QString::number(each));
        // 800 rows with only 400 distinct ms values. This check holds only if the two writers' ms
        // values match set for set, with no value repeated within one writer.
        QCOMPARE(query(path, "SELECT count(DISTINCT ms) FROM answers"), QString::number(each));
        QCOMPARE(integrity(path), QStringLiteral("ok"));
    }

    // Ended with SIGKILL at random moments: every committed answer is there,
    // at most the one in flight is missing, and the file stays whole.
    void killedWhileAnswering()
    {
        TestEnvironment env;
        const QString path = env.path("study.db");
        // A fixed seed makes the kill points repeat from run to run.
        QRandomGenerator random(26);
        for (int round = 0; round < 20; ++round) {
            // Every round uses a new student in the same file, so each round's count is separate,
            // and each writer starts on the file the last killed writer left.
            const QString student = QStringLiteral("k%1").arg(round);
            QProcess writer;
            writer.start(QStringLiteral(QB_RECORDWRITER), {env.folder(), student, QStringLiteral("1000000")});
            QVERIFY(writer.waitForStarted());
            QTRY_VERIFY(writer.canReadLine());
            // The writer prints "open" before its first answer, so the kill timing is counted only
            // from there.
            QCOMPARE(writer.readLine(), QByteArray("open\n"));
            // Let it answer for a random while, between none and a few hundred.
            const int wanted = int(random.bounded(300));
            int committed = 0;
            // Reads every line that is ready, keeping the last committed count. QTRY retries until
            // the count reaches the number wanted.
            QTRY_VERIFY([&] {
                while (writer.canReadLine())
                    committed = writer.readLine().trimmed().toInt();
                return committed >= wanted;
            }());
            writer.kill();
            QVERIFY(writer.waitForFinished());
            // Lines printed just before the kill may still be buffered, so the remaining output is
            // read and the larger count is kept.
            committed = qMax(committed, [&] {
                int last = committed;
                for (const QByteArray &line : writer.readAll().split('\n'))
                    if (!line.trimmed().isEmpty())
                        last = line.trimmed().toInt();
                return last;
            }());
            QCOMPARE(integrity(path), QStringLiteral("ok"));
            const QString sql = QStringLiteral("SELECT count(*) FROM answers WHERE student = '%1'").arg(student);
            const int rows = query(path, sql.toUtf8().constData()).toInt();
            // One extra row is allowed: an answer may commit just before the kill, while its count
            // was never printed.
            QVERIFY2(rows == committed || rows == committed + 1,
                     qPrintable(QStringLiteral("round %1: %2 committed, %3 rows").arg(round).arg(committed).arg(rows)));
        }
    }
};

QTEST_GUILESS_MAIN(tst_learningrecord)
#include "tst_learningrecord.moc"
