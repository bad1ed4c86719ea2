#pragma once

#include "learningrecord.h"
#include "reviewstore.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVector>

// The figures of 学习统计: how much a student studied and how well, how far
// the current book has come, what the schedule holds, and whether the pace
// finishes the book before the exam. Pure functions over plain values (days
// are study days, starting at 4 a.m.), and the few queries of the learning
// record that feed them.

// Study days in a row with at least one answer.
struct Streaks
{
    int current = 0; // ending today, or yesterday while today has no answer yet
    int longest = 0;
};
// days: the study days with answers (any order; days with a total of 0 do
// not count).
Streaks studyStreaks(const QVector<DayCount> &days, const QDate &today);

// count days ending with today, oldest first, each with its answers (0 when
// none).
QVector<DayCount> lastDays(const QVector<DayCount> &days, const QDate &today, int count);

// The share of a day's answers that were right without help, 0 to 1 (0 for
// a day without answers).
double rightShare(const DayCount &day);

// The shade of a day in the heat map: 0 for no answers, 1 to 4 by its
// answers against the busiest day's.
int heatLevel(int answers, int busiest);

// The current book as far as the student has come.
struct BookProgress
{
    int sectionsTotal = 0;
    int sectionsFinished = 0; // the sections before the student's current one
    int wordsTotal = 0;
    int wordsMet = 0; // words of the book with a schedule (answered at least once)
    int mastered = 0; // of those, stability of MasteredStability days or more
};
inline constexpr double MasteredStability = 21.0;
// words: the student's scheduled words of every book; book: the current
// book's file name; section: the student's current section (1-based).
BookProgress bookProgress(const QVector<ScheduledWord> &words, const QString &book, int wordCount, int section);

// Reviews per study day for the next `days` days from today, as today's
// review brings them: today's list as it stands, then each day the words
// falling due on it plus what the cap left over from the days before, at
// most cap a day.
QVector<int> dueForecast(const QVector<ScheduledWord> &words, const QDateTime &now, const QTimeZone &zone, int cap,
                         int days = 14);

// A word that gave the student trouble.
struct HardWord
{
    QString book;
    QString english;
    int wrong = 0;
    double retrievability = 1.0;
};
// A word's wrong answers, from the record.
struct WrongCount
{
    QString book;
    QString english;
    int wrong = 0;
};
// The hardest words: those answered wrong at least once, the most wrong
// first, the lowest retrievability now first among as many; at most limit.
QVector<HardWord> hardestWords(const QVector<WrongCount> &wrong, const QVector<ScheduledWord> &words,
                               const QDateTime &now, int limit = 10);

// Sections a day over the last PaceDays study days: the book's words met for
// the first time on those days (today included), as sections of SectionSize.
inline constexpr int PaceDays = 14;
double sectionsPerDay(int newWordsInPace);

// The countdown and the pace against it.
struct ExamForecast
{
    int daysLeft = 0;     // study days from today until the exam day (0 on the day, negative after)
    int sectionsLeft = 0; // of the book, the current one included
    double pace = 0.0;    // sections a day
    bool onTrack = false; // the pace finishes the book before the exam
    int shortBy = 0;      // sections the pace leaves unlearnt at the exam
    int neededPerDay = 0; // sections a day that finish the book in time
};
ExamForecast examForecast(const BookProgress &progress, double pace, const QDate &today, const QDate &examDay);
// "按现在的进度，考试前还差 12 节；每天学 2 节可以学完。", or that the pace is
// enough, or that the book is finished; empty when the exam is not ahead.
QString forecastText(const ExamForecast &forecast);
// "距离四级考试还有N天" ("今天是四级考试" on the day); empty when the exam has
// passed or has no valid date. An empty name reads 考试.
QString countdownText(const QString &examName, const QDate &examDay, const QDate &today);

// The student's exam, set in 复习设置: its name and day (null: none set).
struct ExamSetting
{
    QString name;
    QDate day;
};
// Kept in the settings of the learning record under exam-name and exam-date
// (yyyy-MM-dd); a date that does not read as one is none.
bool examSetting(LearningRecord &record, const QString &student, ExamSetting *exam, RecordError *error = nullptr);
// Both in one transaction; a null day removes the exam.
bool setExamSetting(LearningRecord &record, const QString &student, const ExamSetting &exam,
                    RecordError *error = nullptr);

// --- Queries of the record ---------------------------------------------------

// The student's answers per study day (4 a.m. start in zone) from `from` to
// `to`, both included, days without answers left out, in order.
bool answersPerStudyDay(LearningRecord &record, const QString &student, const QDate &from, const QDate &to,
                        const QTimeZone &zone, QVector<DayCount> *days, RecordError *error = nullptr);
// The student's wrong answers per word, over the whole record.
bool wrongCounts(LearningRecord &record, const QString &student, QVector<WrongCount> *counts,
                 RecordError *error = nullptr);
// How many words of book the student answered for the first time at or
// after since.
bool newWordsSince(LearningRecord &record, const QString &student, const QString &book, const QDateTime &since,
                   int *count, RecordError *error = nullptr);
// Writes the student's answers as CSV (UTF-8 with a byte-order mark, so
// spreadsheet programs set to Chinese read it right; CRLF line ends; fields
// quoted where needed): 日期, 时间 (local), 课程, 单词, 练习, 结果, 用时(毫秒).
bool exportAnswersCsv(LearningRecord &record, const QString &student, const QTimeZone &zone, QByteArray *csv,
                      RecordError *error = nullptr);
