/*
 * Builds the figures of the statistics view from the current student's learning record.
 * currentInput collects the student, book, section, clock time and zone from the session.
 * gatherStatistics reads six things from the record: answers per study day, the daily cap, review
 * states, wrong counts, recent new words and the exam. It stops at the first read that fails and
 * leaves the cause in the figures' error; otherwise it derives the series, streaks, progress,
 * forecast, hardest words, countdown and pace. currentStatistics opens the record only when its
 * file already exists, and only it looks the hardest words up in their books.
 */
#include "statistics.h"

#include "data/library.h"
#include "data/reviewstore.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/learninglog.h"

#include <QDir>
#include <QFile>

namespace {

// The month is the year's last 30 entries, taken as mid(365 - 30), that is mid(335).
constexpr int YearDays = 365;
constexpr int MonthDays = 30;
constexpr int ForecastDays = 14;
constexpr int HardestCount = 10;

// The record when it exists; looking never makes one.
LearningRecord *existingRecord()
{
    if (!QFile::exists(QDir(StudentFileFolder()).filePath(LearningRecordFileName)))
        return nullptr;
    return OpenLearningRecord();
}

StatisticsInput currentInput()
{
    const SessionState &s = session();
    StatisticsInput in;
    // Only trailing blanks are cut from the name; the book file name loses blanks at both ends.
    in.student = s.CurrentStudent.Name.rtrimmed();
    in.book = s.CurrentStudent.BookFile.trimmed();
    const BookInfo book = bookInfo(s.CurrentStudent.BookFile);
    // A book whose source is None is titled by its file name instead.
    in.bookTitle = book.source == BookInfo::Source::None ? in.book : book.Title.trimmed();
    in.bookWords = book.WordCount;
    in.section = s.CurrentStudent.Section;
    in.now = AnswerTime();
    in.zone = StudyTimeZone();
    return in;
}

} // namespace

StatisticsFigures gatherStatistics(LearningRecord &record, const StatisticsInput &in)
{
    StatisticsFigures f;
    f.today = studyDay(in.now, in.zone);
    f.bookTitle = in.bookTitle;
    // A reference into f, so each read below writes its failure cause straight into the figures
    // that are returned.
    RecordError &error = f.error;

    QVector<DayCount> days;
    int cap = DefaultDailyCap;
    QVector<ScheduledWord> states;
    QVector<WrongCount> wrong;
    int newWords = 0;
    // The reads run in order and || stops at the first failure, so the figures go back with only
    // today, bookTitle and error set. The answer window is today.addDays(1 - 365) through today,
    // 365 days inclusive. New words are counted from the start of the study day PaceDays - 1 days
    // back, so that window is also inclusive of today.
    if (!answersPerStudyDay(record, in.student, f.today.addDays(1 - YearDays), f.today, in.zone, &days, &error) ||
        !reviewDailyCap(record, in.student, &cap, &error) || !loadReviewStates(record, in.student, &states, &error) ||
        !wrongCounts(record, in.student, &wrong, &error) ||
        !newWordsSince(record, in.student, in.book, studyDayStart(f.today.addDays(1 - PaceDays), in.zone), &newWords,
                       &error) ||
        !examSetting(record, in.student, &f.exam, &error))
        return f;
    f.year = lastDays(days, f.today, YearDays);
    f.month = f.year.mid(YearDays - MonthDays);
    for (const DayCount &d : std::as_const(f.year))
        f.answersTotal += d.total();
    f.streaks = studyStreaks(days, f.today);
    // A streak as long as the year shown reaches further back: the years
    // before are read until it ends.
    QDate before = f.today.addDays(-YearDays);
    // On the first pass before.daysTo(today) is 365. Each pass prepends the 365 days ending at
    // before and recomputes. For example, a 400-day streak triggers one pass over days 365 to 729
    // back, then 400 < 730 ends the loop.
    while (f.streaks.current >= before.daysTo(f.today)) {
        // The streak runs the whole year: count on into the years before.
        QVector<DayCount> older;
        if (!answersPerStudyDay(record, in.student, before.addDays(1 - YearDays), before, in.zone, &older, &error))
            return f;
        // No days for that year ends the search, even if the streak still reaches its edge.
        if (older.isEmpty())
            break;
        // Older days go in front, so days stays oldest first.
        days = older + days;
        f.streaks = studyStreaks(days, f.today);
        before = before.addDays(-YearDays);
    }
    f.progress = bookProgress(states, in.book, in.bookWords, in.section);
    f.forecast = dueForecast(states, in.now, in.zone, cap, ForecastDays);
    f.hardest = hardestWords(wrong, states, in.now, HardestCount);
    for (const HardWord &h : std::as_const(f.hardest))
        f.hardestWords.append({h.book, h.english, {}, {}, false});
    f.countdown = countdownText(f.exam.name, f.exam.day, f.today);
    f.pace = forecastText(examForecast(f.progress, sectionsPerDay(newWords), f.today, f.exam.day));
    return f;
}

StatisticsFigures currentStatistics()
{
    const StatisticsInput in = currentInput();
    LearningRecord *record = existingRecord();
    // Nothing is read. The figures get 365 and 30 empty days, the book's progress from no states,
    // and 14 zero forecasts; streaks, totals, exam and error keep their defaults.
    if (!record) {
        // No answers yet: empty days, the book as it stands.
        StatisticsFigures f;
        f.today = studyDay(in.now, in.zone);
        f.bookTitle = in.bookTitle;
        f.year = lastDays({}, f.today, YearDays);
        f.month = f.year.mid(YearDays - MonthDays);
        f.progress = bookProgress({}, in.book, in.bookWords, in.section);
        f.forecast = QVector<int>(ForecastDays);
        return f;
    }
    StatisticsFigures f = gatherStatistics(*record, in);
    const SessionState &s = session();
    lookUpBookWords(s.Folders, s.Books, s.CatalogInfo.ScrambleVariant, &f.hardestWords);
    return f;
}

ExamSetting currentExam()
{
    ExamSetting exam;
    // Without a loaded student the exam stays default and the record file is not touched.
    if (!session().studentLoaded())
        return exam;
    if (LearningRecord *record = existingRecord())
        examSetting(*record, session().CurrentStudent.Name.rtrimmed(), &exam);
    return exam;
}

QString currentCountdown()
{
    const ExamSetting exam = currentExam();
    return countdownText(exam.name, exam.day, studyDay(AnswerTime(), StudyTimeZone()));
}
