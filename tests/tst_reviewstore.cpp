// The review schedule in the learning record: the state each answer leaves,
// in the answer's transaction; the replay of the answers a record held before
// the schedule was kept; the students' review settings.
#include "data/learningrecord.h"
#include "data/reviewstore.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

#include <sqlite3.h>

using fsrs::Grade;

namespace {

QTimeZone shanghai()
{
    return QTimeZone("Asia/Shanghai");
}

// 10:00 in Shanghai on 2 March 2026, plus days and minutes.
QDateTime at(int day, int minutes = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 0), shanghai()).toUTC().addDays(day).addSecs(60 * minutes);
}

Answer answer(const QString &english, AnswerResult result, const QDateTime &when, AnswerMode mode = AnswerMode::Type,
              qint64 ms = 4000, const QString &student = QStringLiteral("小明"),
              const QString &book = QStringLiteral("e01.lib"))
{
    Answer a;
    a.student = student;
    a.book = book;
    a.english = english;
    a.mode = mode;
    a.result = result;
    a.answeredAt = when;
    a.ms = ms;
    return a;
}

// Every row of review_states, in key order, one line each.
QString dumpStates(const QString &path)
{
    SqlDatabase db;
    if (!db.open(path))
        return QStringLiteral("<cannot open>");
    SqlStatement q = db.prepare("SELECT student, book, english, stability, difficulty, last_review, due, reps, lapses, "
                                "last_grade, due_review FROM review_states ORDER BY student, book, english");
    if (!q.isValid())
        return QStringLiteral("<error: %1>").arg(db.lastMessage());
    QStringList rows;
    while (q.step() == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 3; ++c)
            row.append(q.textAt(c));
        row.append(QString::number(q.realAt(3), 'g', 17));
        row.append(QString::number(q.realAt(4), 'g', 17));
        for (int c = 5; c < 11; ++c)
            row.append(QString::number(q.intAt(c)));
        rows.append(row.join(QLatin1Char(',')));
    }
    return rows.join(QLatin1Char('\n'));
}

QString query(const QString &path, const char *sql)
{
    SqlDatabase db;
    if (!db.open(path))
        return QStringLiteral("<cannot open>");
    SqlStatement q = db.prepare(sql);
    if (!q.isValid())
        return QStringLiteral("<error: %1>").arg(db.lastMessage());
    QStringList rows;
    while (q.step() == SQLITE_ROW)
        rows.append(q.textAt(0));
    return rows.join(QLatin1Char('|'));
}

// Answers over a week: two students, two books holding the same English,
// every result, type-in and choice, fast and slow, several answers a day.
QVector<Answer> aWeekOfAnswers()
{
    const QString other = QStringLiteral("小红");
    const QString book2 = QStringLiteral("e02.lib");
    QVector<Answer> list;
    int minute = 0;
    for (int day = 0; day < 7; ++day) {
        for (int w = 1; w <= 6; ++w) {
            const QString english = QStringLiteral("w%1").arg(w);
            const AnswerResult result = (w + day) % 4 == 0   ? AnswerResult::Wrong
                                        : (w + day) % 5 == 0 ? AnswerResult::Hinted
                                                             : AnswerResult::Right;
            const AnswerMode mode = w % 2 ? AnswerMode::Type : AnswerMode::ChoiceChinese;
            const qint64 ms = w % 3 ? 1200 : 6000;
            list.append(answer(english, result, at(day, ++minute), mode, ms));
            if (result == AnswerResult::Wrong) // right after the mistake, the same day
                list.append(answer(english, AnswerResult::Right, at(day, ++minute), mode, ms));
            if (w <= 2) {
                list.append(answer(english, AnswerResult::Right, at(day, ++minute), mode, ms, other));
                list.append(answer(english, result, at(day, ++minute), mode, ms, QStringLiteral("小明"), book2));
            }
        }
        minute += 7;
    }
    return list;
}

// Makes the record in folder a file of the first schema: the answers and the
// mistake book as they are, without the tables the schedule added.
bool makeFirstSchema(const QString &path)
{
    SqlDatabase db;
    return db.open(path) && db.exec("DROP TABLE review_states; DROP TABLE settings; DROP TABLE review_replay;"
                                    "DROP TRIGGER answers_summed; DROP TABLE answer_quarters; DROP TABLE answer_words;"
                                    "UPDATE schema_version SET version = 1");
}

} // namespace

class tst_reviewstore : public QObject
{
    Q_OBJECT
private slots:
    // The grade each answer gives the word, seen in the state it leaves.
    void anAnswerSetsTheWordsState_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("grade");
        QTest::addRow("wrong") << int(AnswerMode::ChoiceEnglish) << int(AnswerResult::Wrong) << 1000
                               << int(Grade::Again);
        QTest::addRow("hinted") << int(AnswerMode::Type) << int(AnswerResult::Hinted) << 1000 << int(Grade::Hard);
        QTest::addRow("right, slow") << int(AnswerMode::Type) << int(AnswerResult::Right) << 2500 << int(Grade::Good);
        QTest::addRow("right, fast type-in")
            << int(AnswerMode::Type) << int(AnswerResult::Right) << 2499 << int(Grade::Easy);
        QTest::addRow("right, fast dictation")
            << int(AnswerMode::Dictation) << int(AnswerResult::Right) << 900 << int(Grade::Easy);
        QTest::addRow("right, fast choice")
            << int(AnswerMode::ChoiceChinese) << int(AnswerResult::Right) << 900 << int(Grade::Good);
    }
    void anAnswerSetsTheWordsState()
    {
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(int, ms);
        QFETCH(int, grade);
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(keepReviewSchedule(record, shanghai()));
        QVERIFY(record.record(answer("apple", AnswerResult(result), at(0), AnswerMode(mode), ms)));
        QVector<ScheduledWord> words;
        QVERIFY(loadReviewStates(record, QStringLiteral("小明"), &words));
        QCOMPARE(words.size(), 1);
        QCOMPARE(words[0].book, QStringLiteral("e01.lib"));
        QCOMPARE(words[0].english, QStringLiteral("apple"));
        const ReviewState &s = words[0].state;
        const fsrs::Parameters p;
        QCOMPARE(int(s.lastGrade), grade);
        QCOMPARE(s.stability, fsrs::initialStability(p, Grade(grade)));
        QCOMPARE(s.difficulty, fsrs::initialDifficulty(p, Grade(grade)));
        QCOMPARE(s.lastReview, at(0));
        QCOMPARE(s.reps, 1);
        // Again is due at once; the others an interval later.
        if (Grade(grade) == Grade::Again)
            QCOMPARE(s.due, at(0));
        else
            QCOMPARE(s.due, at(0).addMSecs(qint64(std::llround(fsrs::interval(p, s.stability) * 86400000.0))));
        QVERIFY(loadReviewStates(record, QStringLiteral("小红"), &words));
        QVERIFY(words.isEmpty());
    }

    // The state is written in the answer's transaction: an answer undone by a
    // later step leaves no state either, and the state of the next answer is
    // built on the last one kept.
    void theStateGoesWithItsAnswer()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(keepReviewSchedule(record, shanghai()));
        QVERIFY(record.record(answer("apple", AnswerResult::Right, at(0))));
        bool refuse = true;
        record.addAnswerStep([&refuse](SqlDatabase &, const Answer &) { return !refuse; });
        QVERIFY(!record.record(answer("apple", AnswerResult::Wrong, at(1))));
        QVERIFY(!record.record(answer("pear", AnswerResult::Wrong, at(1))));
        refuse = false;
        QVERIFY(record.record(answer("apple", AnswerResult::Right, at(3))));
        const QString path = env.path("study.db");
        QCOMPARE(query(path, "SELECT english || ',' || reps || ',' || lapses FROM review_states ORDER BY english"),
                 QStringLiteral("apple,2,0"));
        ReviewState expected = review({}, Grade::Good, at(0), shanghai());
        expected = review(expected, Grade::Good, at(3), shanghai());
        QVector<ScheduledWord> words;
        QVERIFY(loadReviewStates(record, QStringLiteral("小明"), &words));
        QCOMPARE(words.size(), 1);
        QCOMPARE(words[0].state.stability, expected.stability);
        QCOMPARE(words[0].state.due, expected.due);
    }

    // A record written before the schedule was kept: its answers are replayed
    // once when it is first kept, and the states are those the same answers
    // made as they were given.
    void answersOfAnOlderRecordAreReplayedOnce()
    {
        const QVector<Answer> answers = aWeekOfAnswers();
        TestEnvironment live;
        {
            LearningRecord record;
            QVERIFY(record.open(live.folder()));
            QVERIFY(keepReviewSchedule(record, shanghai()));
            for (const Answer &a : answers)
                QVERIFY(record.record(a));
        }
        const QString liveStates = dumpStates(live.path("study.db"));
        QCOMPARE(liveStates.count(QLatin1Char('\n')) + 1, 6 + 2 + 2); // 小明 e01, 小红 e01, 小明 e02

        TestEnvironment older;
        const QString path = older.path("study.db");
        {
            LearningRecord record;
            QVERIFY(record.open(older.folder()));
            for (const Answer &a : answers)
                QVERIFY(record.record(a)); // no schedule kept: the program before it
        }
        QVERIFY(makeFirstSchema(path));
        QCOMPARE(query(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'review_states'"), QStringLiteral("0"));
        {
            LearningRecord record;
            QVERIFY(record.open(older.folder()));
            QVERIFY(keepReviewSchedule(record, shanghai()));
        }
        QCOMPARE(dumpStates(path), liveStates);
        QCOMPARE(query(path, "SELECT version FROM schema_version"), QString::number(LearningRecord::SchemaVersion));
        QCOMPARE(query(path, "SELECT count(*) FROM review_replay"), QStringLiteral("0"));

        // Once: a state changed since is not built again at the next start.
        {
            SqlDatabase db;
            QVERIFY(db.open(path));
            QVERIFY(db.exec("UPDATE review_states SET reps = 99 WHERE english = 'w1' AND book = 'e02.lib'"));
        }
        {
            LearningRecord record;
            QVERIFY(record.open(older.folder()));
            QVERIFY(keepReviewSchedule(record, shanghai()));
            QVERIFY(record.record(answers.last()));
        }
        QCOMPARE(query(path, "SELECT reps FROM review_states WHERE english = 'w1' AND book = 'e02.lib'"),
                 QStringLiteral("99"));
    }

    // A full disk while the answers are replayed: nothing is kept of the
    // replay, and it is made at the next start that can write.
    void aReplayThatCannotBeWrittenIsMadeLater()
    {
        TestEnvironment env;
        const QString path = env.path("study.db");
        {
            LearningRecord record;
            QVERIFY(record.open(env.folder()));
            for (const Answer &a : aWeekOfAnswers())
                QVERIFY(record.record(a));
            record.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        QVERIFY(makeFirstSchema(path));
        {
            SqlDatabase db;
            QVERIFY(db.open(path));
            QVERIFY(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        {
            LearningRecord record;
            QVERIFY(record.open(env.folder())); // the new tables, and the replay still to make
            record.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
            RecordError error;
            {
                FileSizeLimit full(QFileInfo(path + "-wal").size());
                QVERIFY(!keepReviewSchedule(record, shanghai(), &error));
            }
            QVERIFY2(error.kind == RecordError::Kind::DiskFull, qPrintable(error.detail));
        }
        QCOMPARE(query(path, "SELECT count(*) FROM review_states"), QStringLiteral("0"));
        QCOMPARE(query(path, "SELECT count(*) FROM review_replay"), QStringLiteral("1"));
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(keepReviewSchedule(record, shanghai()));
        QCOMPARE(query(path, "SELECT count(*) FROM review_states"), QStringLiteral("10"));
    }

    void dailyCapPerStudent()
    {
        TestEnvironment env;
        LearningRecord record;
        QVERIFY(record.open(env.folder()));
        QVERIFY(keepReviewSchedule(record, shanghai()));
        int cap = 0;
        QVERIFY(reviewDailyCap(record, QStringLiteral("小明"), &cap));
        QCOMPARE(cap, 100);
        QVERIFY(setReviewDailyCap(record, QStringLiteral("小明"), 250));
        QVERIFY(setReviewDailyCap(record, QStringLiteral("小红"), 5)); // brought within
        QVERIFY(reviewDailyCap(record, QStringLiteral("小明"), &cap));
        QCOMPARE(cap, 250);
        QVERIFY(reviewDailyCap(record, QStringLiteral("小红"), &cap));
        QCOMPARE(cap, 20);
        QVERIFY(setReviewDailyCap(record, QStringLiteral("小明"), 9000));
        QVERIFY(reviewDailyCap(record, QStringLiteral("小明"), &cap));
        QCOMPARE(cap, 500);
        // Another key of the same student stands beside the cap.
        QVERIFY(setStudentSetting(record, QStringLiteral("小明"), QStringLiteral("exam.name"), QStringLiteral("四级")));
        QString value;
        QVERIFY(studentSetting(record, QStringLiteral("小明"), QStringLiteral("exam.name"), {}, &value));
        QCOMPARE(value, QStringLiteral("四级"));
        QVERIFY(reviewDailyCap(record, QStringLiteral("小明"), &cap));
        QCOMPARE(cap, 500);
        // A value written by hand that is no number is the default.
        QVERIFY(setStudentSetting(record, QStringLiteral("小红"), QStringLiteral("review.daily_cap"), "many"));
        QVERIFY(reviewDailyCap(record, QStringLiteral("小红"), &cap));
        QCOMPARE(cap, 100);

        // A student deleted takes their settings and schedule along.
        QVERIFY(record.record(answer("apple", AnswerResult::Wrong, at(0))));
        QVERIFY(record.removeStudent(QStringLiteral("小明")));
        const QString path = env.path("study.db");
        QCOMPARE(query(path, "SELECT group_concat(student) FROM settings"), QStringLiteral("小红"));
        QCOMPARE(query(path, "SELECT count(*) FROM review_states"), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(tst_reviewstore)
#include "tst_reviewstore.moc"
