// The figures of 学习统计 on a fake clock: streaks over study days, the
// record's answers counted per study day, the book's progress, the due
// forecast, the hardest words, the pace against the exam and the CSV export.
#include "data/learningrecord.h"
#include "data/reviewstore.h"
#include "data/studystats.h"

#include <QTemporaryDir>
#include <QtTest>

using fsrs::Grade;

namespace {

QTimeZone shanghai()
{
    return QTimeZone("Asia/Shanghai");
}

QDateTime local(const QTimeZone &zone, const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), zone).toUTC();
}

QVector<DayCount> studied(const QList<QDate> &days)
{
    QVector<DayCount> out;
    for (const QDate &d : days)
        out.append({d, 3, 0, 1});
    return out;
}

// Consecutive days from first, count of them.
QList<QDate> run(const QDate &first, int count)
{
    QList<QDate> out;
    for (int i = 0; i < count; ++i)
        out.append(first.addDays(i));
    return out;
}

Answer answer(const QString &english, AnswerResult result, const QDateTime &when,
              const QString &book = QStringLiteral("e01.lib"))
{
    Answer a;
    a.student = QStringLiteral("小明");
    a.book = book;
    a.english = english;
    a.result = result;
    a.answeredAt = when;
    a.ms = 1500;
    return a;
}

ScheduledWord word(const QString &book, const QString &english, double stability, const QDateTime &last,
                   const QDateTime &due)
{
    ScheduledWord w;
    w.book = book;
    w.english = english;
    w.state.stability = stability;
    w.state.difficulty = 5.0;
    w.state.lastReview = last;
    w.state.due = due;
    w.state.reps = 2;
    return w;
}

} // namespace

class tst_studystats : public QObject
{
    Q_OBJECT
private slots:
    void streaks_data()
    {
        QTest::addColumn<QVector<DayCount>>("days");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::addRow("across a month end and a year end")
            << studied(run(QDate(2026, 12, 28), 8)) << QDate(2027, 1, 4) << 8 << 8;
        QTest::addRow("across February's end in a leap year")
            << studied(run(QDate(2028, 2, 27), 4)) << QDate(2028, 3, 1) << 4 << 4;
        QTest::addRow("today not studied yet keeps yesterday's streak")
            << studied(run(QDate(2026, 11, 25), 10)) << QDate(2026, 12, 5) << 10 << 10;
        QTest::addRow("a day missed ends it") << studied(run(QDate(2026, 11, 25), 10)) << QDate(2026, 12, 6) << 0 << 10;
        {
            // Ten days, a week away, then three days up to today.
            QList<QDate> days = run(QDate(2026, 11, 20), 10);
            days += run(QDate(2026, 12, 7), 3);
            QTest::addRow("an absent week") << studied(days) << QDate(2026, 12, 9) << 3 << 10;
        }
        {
            QVector<DayCount> days = studied(run(QDate(2026, 12, 1), 5));
            days[2].right = days[2].wrong = 0; // a day listed without answers
            days.append(days[4]);              // and one listed twice
            QTest::addRow("days without answers do not count, duplicates once") << days << QDate(2026, 12, 5) << 2 << 2;
        }
        QTest::addRow("no answers at all") << QVector<DayCount>() << QDate(2026, 12, 5) << 0 << 0;
    }
    void streaks()
    {
        QFETCH(QVector<DayCount>, days);
        QFETCH(QDate, today);
        QFETCH(int, current);
        QFETCH(int, longest);
        const Streaks s = studyStreaks(days, today);
        QCOMPARE(s.current, current);
        QCOMPARE(s.longest, longest);
    }

    // Answers from the record counted per study day, the day starting at
    // 4 a.m.: 1 a.m. belongs to the day before. In Kolkata (UTC+5:30) the
    // count goes by the minute, not the UTC hour.
    void answersPerStudyDay_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addRow("Shanghai") << "Asia/Shanghai";
        QTest::addRow("Kolkata, half-hour offset") << "Asia/Kolkata";
        QTest::addRow("New York, clocks going back") << "America/New_York";
    }
    void answersPerStudyDay()
    {
        QFETCH(QString, zone);
        const QTimeZone z(zone.toUtf8());
        QTemporaryDir dir;
        LearningRecord record;
        QVERIFY(record.open(dir.path()));
        const QDate d(2026, 10, 31);
        // Day 1: 23:30 and the next calendar day's 01:00 and 03:59 (still day 1);
        // day 2: 04:00 (the new day) and 22:00; day 4 after a day off.
        QVERIFY(record.record(answer("a", AnswerResult::Right, local(z, d, 23, 30))));
        QVERIFY(record.record(answer("b", AnswerResult::Wrong, local(z, d.addDays(1), 1, 0))));
        QVERIFY(record.record(answer("c", AnswerResult::Hinted, local(z, d.addDays(1), 3, 59))));
        QVERIFY(record.record(answer("d", AnswerResult::Right, local(z, d.addDays(1), 4, 0))));
        QVERIFY(record.record(answer("e", AnswerResult::Right, local(z, d.addDays(1), 22, 0))));
        QVERIFY(record.record(answer("f", AnswerResult::Wrong, local(z, d.addDays(3), 12, 0))));
        // Outside the range asked for: 03:59 on its first day is the day before.
        QVERIFY(record.record(answer("g", AnswerResult::Right, local(z, d.addDays(-1), 12, 0))));
        QVERIFY(record.record(answer("h", AnswerResult::Right, local(z, d, 3, 59))));

        QVector<DayCount> days;
        RecordError error;
        QVERIFY(::answersPerStudyDay(record, QStringLiteral("小明"), d, d.addDays(3), z, &days, &error));
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].day, d);
        QCOMPARE(days[0].right, 1);
        QCOMPARE(days[0].hinted, 1);
        QCOMPARE(days[0].wrong, 1);
        QCOMPARE(days[1].day, d.addDays(1));
        QCOMPARE(days[1].total(), 2);
        QCOMPARE(days[2].day, d.addDays(3));
        QCOMPARE(days[2].wrong, 1);
        // Another student's answers are not theirs.
        QVERIFY(::answersPerStudyDay(record, QStringLiteral("小红"), d, d.addDays(3), z, &days, &error));
        QVERIFY(days.isEmpty());
        // Day 3 was missed: the streak on day 4 is 1, the longest 2.
        QVERIFY(::answersPerStudyDay(record, QStringLiteral("小明"), d.addDays(-5), d.addDays(3), z, &days));
        const Streaks s = studyStreaks(days, d.addDays(3));
        QCOMPARE(s.current, 1);
        QCOMPARE(s.longest, 3); // the day before d (g, h) as well
    }

    void lastDaysAndShades()
    {
        const QDate today(2026, 12, 15);
        const QVector<DayCount> bars =
            lastDays({{today.addDays(-40), 9, 0, 0}, {today.addDays(-29), 3, 1, 0}, {today, 2, 0, 2}}, today, 30);
        QCOMPARE(bars.size(), 30);
        QCOMPARE(bars.first().day, today.addDays(-29));
        QCOMPARE(bars.first().total(), 4);
        QCOMPARE(bars.last().day, today);
        QCOMPARE(rightShare(bars.last()), 0.5);
        QCOMPARE(bars[10].total(), 0);
        QCOMPARE(rightShare(bars[10]), 0.0);

        QCOMPARE(heatLevel(0, 500), 0);
        QCOMPARE(heatLevel(1, 500), 1);
        QCOMPARE(heatLevel(125, 500), 1);
        QCOMPARE(heatLevel(126, 500), 2);
        QCOMPARE(heatLevel(375, 500), 3);
        QCOMPARE(heatLevel(376, 500), 4);
        QCOMPARE(heatLevel(500, 500), 4);
    }

    // Mastered: stability of 21 days or more, counted in the current book
    // only (its file name as the student file writes it, any case).
    void bookProgressAndMastered()
    {
        const QDateTime t = local(shanghai(), QDate(2026, 12, 1), 9);
        const QVector<ScheduledWord> words = {
            word("E01.LIB", "apple", 20.99, t, t.addDays(20)), word("e01.lib", "bank", 21.0, t, t.addDays(21)),
            word("e01.lib", "cat", 90.0, t, t.addDays(90)),    word("e02.lib", "dog", 50.0, t, t.addDays(50)),
            word("e01.lib", "egg", 0.5, t, t.addDays(1)),
        };
        BookProgress p = bookProgress(words, QStringLiteral("e01.lib"), 510, 7);
        QCOMPARE(p.sectionsTotal, 21);
        QCOMPARE(p.sectionsFinished, 6);
        QCOMPARE(p.wordsTotal, 510);
        QCOMPARE(p.wordsMet, 4);
        QCOMPARE(p.mastered, 2);
        // A section beyond a book grown shorter is its last.
        p = bookProgress(words, QStringLiteral("e02.lib"), 50, 9);
        QCOMPARE(p.sectionsFinished, 1);
        QCOMPARE(p.mastered, 1);
        p = bookProgress({}, QStringLiteral("e03.lib"), 0, 1);
        QCOMPARE(p.sectionsTotal, 0);
        QCOMPARE(p.sectionsFinished, 0);
    }

    // The next 14 days as today's review brings them: a backlog over the cap
    // is carried to the next days, never more than the cap a day.
    void dueForecast()
    {
        const QTimeZone z = shanghai();
        const QDate today(2026, 12, 15);
        const QDateTime now = local(z, today, 20);
        const QDateTime learnt = local(z, today.addDays(-30), 9);
        QVector<ScheduledWord> words;
        // 130 overdue words: today takes the cap (100), 30 wait for tomorrow.
        for (int i = 0; i < 130; ++i)
            words.append(word("e01.lib", QStringLiteral("old%1").arg(i), 3, learnt, local(z, today.addDays(-2), 10)));
        // 5 due at 2 a.m. of tomorrow's date, which is still today's study
        // day; 4 due on day 3, 1 late on day 13, 1 beyond the fortnight.
        for (int i = 0; i < 5; ++i)
            words.append(word("e01.lib", QStringLiteral("late%1").arg(i), 3, learnt, local(z, today.addDays(1), 2)));
        for (int i = 0; i < 4; ++i)
            words.append(word("e01.lib", QStringLiteral("d3_%1").arg(i), 3, learnt, local(z, today.addDays(3), 9)));
        words.append(word("e01.lib", "d13", 3, learnt, local(z, today.addDays(13), 23)));
        words.append(word("e01.lib", "d14", 3, learnt, local(z, today.addDays(14), 9)));

        const QVector<int> f = ::dueForecast(words, now, z, 100);
        QCOMPARE(f.size(), 14);
        QCOMPARE(f[0], 100);
        QCOMPARE(f[1], 35); // the 35 today's cap left
        QCOMPARE(f[2], 0);
        QCOMPARE(f[3], 4);
        QCOMPARE(f[13], 1);
        int total = 0;
        for (int n : f)
            total += n;
        QCOMPARE(total, 140); // d14 lies beyond the fortnight

        // A cap of 20: the backlog (135, and 4 on day 3) spreads over a week.
        const QVector<int> small = ::dueForecast(words, now, z, 20);
        QCOMPARE(small, QVector<int>({20, 20, 20, 20, 20, 20, 19, 0, 0, 0, 0, 0, 0, 1}));
    }

    void hardestWords()
    {
        const QDateTime now = local(shanghai(), QDate(2026, 12, 15), 20);
        const QDateTime last = now.addDays(-10);
        const QVector<ScheduledWord> words = {
            word("e01.lib", "weak", 2.0, last, last.addDays(2)),     // low retrievability now
            word("e01.lib", "strong", 80.0, last, last.addDays(80)), // high
        };
        QVector<WrongCount> wrong = {{"e01.lib", "strong", 3},
                                     {"e01.lib", "weak", 3},
                                     {"e01.lib", "once", 1},
                                     {"e02.lib", "many", 7},
                                     {"e01.lib", "never", 0}};
        for (int i = 0; i < 12; ++i)
            wrong.append({"e03.lib", QStringLiteral("x%1").arg(i, 2, 10, QLatin1Char('0')), 1});
        const QVector<HardWord> hard = ::hardestWords(wrong, words, now);
        QCOMPARE(hard.size(), 10);
        QCOMPARE(hard[0].english, QStringLiteral("many"));
        QCOMPARE(hard[1].english, QStringLiteral("weak")); // as wrong as strong, less likely recalled
        QCOMPARE(hard[2].english, QStringLiteral("strong"));
        QVERIFY(hard[1].retrievability < hard[2].retrievability);
        for (const HardWord &h : hard)
            QVERIFY(h.english != QStringLiteral("never"));
    }

    void examForecast_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("newWords"); // met for the first time over the last 14 days
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<QString>("text");
        // 420 new words in 14 days: 1.2 sections a day; 15 days reach 18 of 30.
        QTest::addRow("behind") << 40 << 10 << 420 << 15 << "按现在的进度，考试前还差 12 节；每天学 2 节可以学完。";
        QTest::addRow("exactly enough") << 40 << 10 << 700 << 15 << "按现在的进度，考试前可以学完，还剩 30 节。";
        QTest::addRow("no study lately") << 20 << 5 << 0 << 30
                                         << "按现在的进度，考试前还差 15 节；每天学 1 节可以学完。";
        QTest::addRow("the last day before the exam")
            << 20 << 17 << 25 << 1 << "按现在的进度，考试前还差 3 节；每天学 3 节可以学完。";
        QTest::addRow("book finished") << 20 << 20 << 0 << 10 << "本课程已经学完。";
        QTest::addRow("exam today") << 20 << 5 << 350 << 0 << "";
        QTest::addRow("exam passed") << 20 << 5 << 350 << -3 << "";
    }
    void examForecast()
    {
        QFETCH(int, total);
        QFETCH(int, finished);
        QFETCH(int, newWords);
        QFETCH(int, daysLeft);
        QFETCH(QString, text);
        BookProgress p;
        p.sectionsTotal = total;
        p.sectionsFinished = finished;
        const QDate today(2026, 12, 20); // the exam days cross the year's end
        const ExamForecast f = ::examForecast(p, sectionsPerDay(newWords), today, today.addDays(daysLeft));
        QCOMPARE(f.daysLeft, daysLeft);
        QCOMPARE(forecastText(f), text);
    }

    void countdown()
    {
        const QDate today(2026, 12, 15);
        QCOMPARE(countdownText(QStringLiteral("四级考试"), QDate(2026, 12, 19), today),
                 QStringLiteral("距离四级考试还有4天"));
        QCOMPARE(countdownText(QString(), QDate(2027, 1, 1), today), QStringLiteral("距离考试还有17天"));
        QCOMPARE(countdownText(QStringLiteral("四级考试"), today, today), QStringLiteral("今天是四级考试"));
        QCOMPARE(countdownText(QStringLiteral("四级考试"), today.addDays(-1), today), QString());
        QCOMPARE(countdownText(QStringLiteral("四级考试"), QDate(), today), QString());
    }

    // The pace's input from the record: words of the book met for the first
    // time since a moment; words met before it and other books do not count.
    void newWordsAndWrongCounts()
    {
        QTemporaryDir dir;
        LearningRecord record;
        QVERIFY(record.open(dir.path()));
        const QTimeZone z = shanghai();
        const QDate today(2026, 12, 15);
        QVERIFY(record.record(answer("old", AnswerResult::Wrong, local(z, today.addDays(-20), 9))));
        QVERIFY(record.record(answer("old", AnswerResult::Wrong, local(z, today.addDays(-1), 9))));
        QVERIFY(record.record(answer("new1", AnswerResult::Right, local(z, today.addDays(-13), 9))));
        QVERIFY(record.record(answer("new2", AnswerResult::Wrong, local(z, today, 9))));
        QVERIFY(record.record(answer("other", AnswerResult::Right, local(z, today, 9), "e02.lib")));
        int count = -1;
        QVERIFY(newWordsSince(record, QStringLiteral("小明"), QStringLiteral("E01.LIB"),
                              studyDayStart(today.addDays(1 - PaceDays), z), &count));
        QCOMPARE(count, 2);
        QVector<WrongCount> wrong;
        QVERIFY(wrongCounts(record, QStringLiteral("小明"), &wrong));
        std::sort(wrong.begin(), wrong.end(), [](const auto &a, const auto &b) { return a.english < b.english; });
        QCOMPARE(wrong.size(), 2);
        QCOMPARE(wrong[0].english, QStringLiteral("new2"));
        QCOMPARE(wrong[0].wrong, 1);
        QCOMPARE(wrong[1].english, QStringLiteral("old"));
        QCOMPARE(wrong[1].wrong, 2);
    }

    // A record of the program before the sums were kept is summed once as
    // it opens, and the answers after are summed as they are written, by
    // whichever program writes them.
    void sumsOfAnOlderRecord()
    {
        QTemporaryDir dir;
        const QTimeZone z = shanghai();
        const QDate d(2026, 12, 14);
        {
            LearningRecord record;
            QVERIFY(record.open(dir.path()));
            QVERIFY(record.record(answer("a", AnswerResult::Wrong, local(z, d, 9))));
            QVERIFY(record.record(answer("a", AnswerResult::Wrong, local(z, d.addDays(1), 2))));
            QVERIFY(record.record(answer("b", AnswerResult::Right, local(z, d.addDays(1), 9))));
            // As the program before wrote it: no sums, schema 2.
            QVERIFY(record.database().exec("DROP TRIGGER answers_summed; DROP TABLE answer_quarters; "
                                           "DROP TABLE answer_words; UPDATE schema_version SET version = 2"));
        }
        LearningRecord record;
        QVERIFY(record.open(dir.path()));
        QVERIFY(record.record(answer("c", AnswerResult::Hinted, local(z, d.addDays(1), 10))));
        QVector<DayCount> days;
        QVERIFY(::answersPerStudyDay(record, QStringLiteral("小明"), d, d.addDays(1), z, &days));
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0].wrong, 2); // 2 a.m. counts for the day before
        QCOMPARE(days[1].right, 1);
        QCOMPARE(days[1].hinted, 1);
        QVector<WrongCount> wrong;
        QVERIFY(wrongCounts(record, QStringLiteral("小明"), &wrong));
        QCOMPARE(wrong.size(), 1);
        QCOMPARE(wrong[0].wrong, 2);
        int count = 0;
        QVERIFY(newWordsSince(record, QStringLiteral("小明"), QStringLiteral("e01.lib"), studyDayStart(d.addDays(1), z),
                              &count));
        QCOMPARE(count, 2); // b and c; a was first answered the day before
    }

    // UTF-8 with a byte-order mark, local times, fields quoted where needed,
    // and nothing a spreadsheet would run as a formula.
    void csvExport()
    {
        QTemporaryDir dir;
        LearningRecord record;
        QVERIFY(record.open(dir.path()));
        const QTimeZone z = shanghai();
        QVERIFY(record.record(answer("ice-cream", AnswerResult::Hinted, local(z, QDate(2026, 12, 15), 1, 5))));
        QVERIFY(record.record(answer("a, \"b\"", AnswerResult::Wrong, local(z, QDate(2026, 12, 15), 9, 30))));
        QVERIFY(record.record(answer("=cmd()", AnswerResult::Right, local(z, QDate(2026, 12, 16), 8, 0))));
        QByteArray csv;
        QVERIFY(exportAnswersCsv(record, QStringLiteral("小明"), z, &csv));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // a header, three rows, the empty rest after the last line end
        QCOMPARE(lines[0], QStringLiteral("日期,时间,课程,单词,练习,结果,用时(毫秒)"));
        QCOMPARE(lines[1], QStringLiteral("2026-12-15,01:05:00,e01.lib,ice-cream,type,提示后对,1500"));
        QCOMPARE(lines[2], QStringLiteral("2026-12-15,09:30:00,e01.lib,\"a, \"\"b\"\"\",type,错,1500"));
        QCOMPARE(lines[3], QStringLiteral("2026-12-16,08:00:00,e01.lib,'=cmd(),type,对,1500"));
        QCOMPARE(lines[4], QString());
    }
};

QTEST_GUILESS_MAIN(tst_studystats)
#include "tst_studystats.moc"
