#pragma once

#include "data/mistakebook.h"
#include "data/studystats.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVector>

// Everything 学习统计 shows of one student, read from the learning record in
// one go.
struct StatisticsFigures
{
    QDate today;             // the study day
    QVector<DayCount> year;  // the last 365 days, oldest first, one per day
    QVector<DayCount> month; // the last 30 days
    Streaks streaks;
    int answersTotal = 0; // over the year
    QString bookTitle;
    BookProgress progress;
    QVector<int> forecast;          // reviews due, today and the next 13 days
    QVector<HardWord> hardest;      // at most 10
    QVector<BookWord> hardestWords; // beside hardest: each with its record from its book
    ExamSetting exam;
    QString countdown; // "距离四级考试还有N天", or empty
    QString pace;      // the pace against the exam, or empty
    RecordError error; // why the record could not be read
};

// What the figures are made from besides the record.
struct StatisticsInput
{
    QString student; // as the student file stores it, trimmed
    QString book;    // the current book's file name
    QString bookTitle;
    int bookWords = 0;
    int section = 1; // the student's current section
    QDateTime now;
    QTimeZone zone;
};

// The figures from record. The hardest words are not looked up in their books
// (hardestWords holds book and English only).
StatisticsFigures gatherStatistics(LearningRecord &record, const StatisticsInput &input);

// The current student's figures at the clock's time now, the hardest words
// looked up in their books. A student who never answered has no record and
// gets empty figures (looking makes none).
StatisticsFigures currentStatistics();

// The current student's exam (none without a record), and its countdown for
// the main window: empty when none is set or it has passed.
ExamSetting currentExam();
QString currentCountdown();
