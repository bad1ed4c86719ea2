/*
 * Turns the learning record into study statistics. Pure functions work on per-day answer counts
 * and scheduled word states: streaks, a window of recent days, heat levels, book progress, a
 * due-review forecast under the daily cap, the hardest words and an exam-pace forecast with its
 * texts. Query functions read the per-quarter-hour, per-word and per-answer tables for one student
 * and report SQLite failures through record.failed(). The CSV export and the exam setting sit on
 * the same record. Study days are split by studyDayStart in the given zone, so the day-based
 * functions need the same zone throughout.
 */
#include "studystats.h"

#include "records.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

// A small tolerance for sections counted from real numbers.
constexpr double Epsilon = 1e-9;

} // namespace

Streaks studyStreaks(const QVector<DayCount> &days, const QDate &today)
{
    // Only days with at least one answer count, as Julian day numbers, sorted and made unique so
    // that a day listed twice cannot break a run.
    QVector<qint64> studied;
    studied.reserve(days.size());
    for (const DayCount &d : days) {
        if (d.total() > 0 && d.day.isValid())
            studied.append(d.day.toJulianDay());
    }
    std::sort(studied.begin(), studied.end());
    studied.erase(std::unique(studied.begin(), studied.end()), studied.end());

    Streaks s;
    int run = 0;
    for (int i = 0; i < studied.size(); ++i) {
        // A run grows only across consecutive days: studied days 10, 11, 12 and 14 give runs 1, 2,
        // 3, 1, so longest is 3.
        run = (i > 0 && studied[i] == studied[i - 1] + 1) ? run + 1 : 1;
        s.longest = std::max(s.longest, run);
    }
    // Today still counts while it has no answer yet: the streak is not broken
    // until the day is over.
    const QSet<qint64> set(studied.cbegin(), studied.cend());
    qint64 day = today.toJulianDay();
    if (!set.contains(day))
        --day;
    // With today as day 15 and no answer yet, counting starts at 14: studied days 13 and 14 give a
    // current streak of 2.
    while (set.contains(day)) {
        ++s.current;
        --day;
    }
    return s;
}

QVector<DayCount> lastDays(const QVector<DayCount> &days, const QDate &today, int count)
{
    QVector<DayCount> out(std::max(0, count));
    // The window ends today: a count of 7 with today the 10th starts on the 4th, and a negative
    // count gives an empty window.
    const QDate first = today.addDays(1 - qint64(out.size()));
    for (int i = 0; i < out.size(); ++i)
        out[i].day = first.addDays(i);
    for (const DayCount &d : days) {
        const qint64 i = first.daysTo(d.day);
        // Counts outside the window or with an invalid day are dropped; several entries for one
        // day are summed.
        if (d.day.isValid() && i >= 0 && i < out.size()) {
            out[i].right += d.right;
            out[i].hinted += d.hinted;
            out[i].wrong += d.wrong;
        }
    }
    return out;
}

double rightShare(const DayCount &day)
{
    return day.total() > 0 ? double(day.right) / day.total() : 0.0;
}

int heatLevel(int answers, int busiest)
{
    if (answers <= 0)
        return 0;
    // This also covers a busiest value of zero or below, which would otherwise divide by zero.
    if (busiest <= answers)
        return 4;
    // The level rises by quarters of the busiest day: with busiest 10, 3 answers give ceil(1.2) =
    // 2, and 8 answers give ceil(3.2) = 4.
    return std::clamp(int(std::ceil(4.0 * answers / busiest)), 1, 4);
}

BookProgress bookProgress(const QVector<ScheduledWord> &words, const QString &book, int wordCount, int section)
{
    BookProgress p;
    p.wordsTotal = std::max(0, wordCount);
    p.sectionsTotal = sectionCount(p.wordsTotal);
    // Sections before the current one count as finished; with no words the book has no sections.
    p.sectionsFinished = p.sectionsTotal > 0 ? sectionWithin(section, p.wordsTotal) - 1 : 0;
    for (const ScheduledWord &w : words) {
        // Books match without regard to case, and a word with no reviews yet is not counted as
        // met.
        if (w.book.compare(book, Qt::CaseInsensitive) != 0 || w.state.reps <= 0)
            continue;
        ++p.wordsMet;
        if (w.state.stability >= MasteredStability)
            ++p.mastered;
    }
    return p;
}

QVector<int> dueForecast(const QVector<ScheduledWord> &words, const QDateTime &now, const QTimeZone &zone, int cap,
                         int days)
{
    QVector<int> out(std::max(0, days));
    if (out.isEmpty())
        return out;
    cap = std::clamp(cap, MinDailyCap, MaxDailyCap);
    QList<ReviewState> states;
    states.reserve(words.size());
    for (const ScheduledWord &w : words)
        states.append(w.state);
    const DailyReview today = todaysReview(states, now, zone, cap);
    out[0] = int(today.words.size());
    // Due words beyond today's remaining room carry over. With 80 due, a cap of 50 and 10 already
    // reviewed, the room is 40 and 40 carry; the room is never below zero.
    int carry = today.dueTotal - std::min(today.dueTotal, std::max(0, cap - today.reviewedToday));

    // The instants the coming study days start, to place each due time by a
    // search rather than a time-zone conversion per word.
    const QDate day0 = studyDay(now, zone);
    // One extra start closes the last forecast day, so starts.last() is the end of the forecast.
    QVector<qint64> starts(out.size() + 1);
    for (int d = 0; d < starts.size(); ++d)
        starts[d] = studyDayStart(day0.addDays(d), zone).toMSecsSinceEpoch();
    QVector<int> falling(out.size());
    for (const ReviewState &s : std::as_const(states)) {
        if (!s.due.isValid() || s.reps <= 0)
            continue;
        const qint64 due = s.due.toMSecsSinceEpoch();
        if (due < starts[1] || due >= starts.last())
            continue; // today's (in today's list) or beyond the forecast
        // upper_bound finds the first start after the due time; one less is the day whose start is
        // at or before it.
        const auto at = std::upper_bound(starts.cbegin(), starts.cend(), due) - starts.cbegin() - 1;
        ++falling[int(at)];
    }
    for (int d = 1; d < out.size(); ++d) {
        const int load = carry + falling[d];
        // Each day takes what is carried plus what falls due, up to the cap: 40 carried and 15
        // falling with a cap of 50 shows 50 and carries 5.
        out[d] = std::min(cap, load);
        carry = load - out[d];
    }
    return out;
}

QVector<HardWord> hardestWords(const QVector<WrongCount> &wrong, const QVector<ScheduledWord> &words,
                               const QDateTime &now, int limit)
{
    QHash<QString, int> stateOf;
    stateOf.reserve(words.size());
    // Only the book is lowercased, and the NUL separator keeps a book and an English word from
    // running together into another pair's key.
    const auto key = [](const QString &book, const QString &english) { return book.toLower() + QChar(0) + english; };
    for (int i = 0; i < words.size(); ++i)
        stateOf.insert(key(words[i].book, words[i].english), i);
    QVector<HardWord> out;
    for (const WrongCount &w : wrong) {
        if (w.wrong <= 0)
            continue;
        // A word without a scheduled state gets retrievability 1.0, so it sorts after scheduled
        // words with the same wrong count.
        HardWord h{w.book, w.english, w.wrong, 1.0};
        const auto it = stateOf.constFind(key(w.book, w.english));
        if (it != stateOf.cend())
            h.retrievability = retrievabilityAt(words[*it].state, now);
        out.append(h);
    }
    // Most wrong first, then lowest retrievability, then English text, so the order is fixed for
    // equal counts.
    std::sort(out.begin(), out.end(), [](const HardWord &a, const HardWord &b) {
        if (a.wrong != b.wrong)
            return a.wrong > b.wrong;
        if (a.retrievability != b.retrievability)
            return a.retrievability < b.retrievability;
        return a.english < b.english;
    });
    if (out.size() > limit)
        out.resize(std::max(0, limit));
    return out;
}

double sectionsPerDay(int newWordsInPace)
{
    // New words over the pace window become sections per day; 50 new words are two 25-word
    // sections spread over PaceDays days.
    return std::max(0, newWordsInPace) / double(SectionSize) / PaceDays;
}

ExamForecast examForecast(const BookProgress &progress, double pace, const QDate &today, const QDate &examDay)
{
    ExamForecast f;
    // Invalid dates give no days left, and so a forecast with only sectionsLeft and pace filled.
    f.daysLeft = examDay.isValid() && today.isValid() ? int(today.daysTo(examDay)) : 0;
    f.sectionsLeft = std::max(0, progress.sectionsTotal - progress.sectionsFinished);
    f.pace = std::max(0.0, pace);
    if (f.daysLeft <= 0)
        return f;
    const double reach = f.pace * f.daysLeft;
    // Epsilon lets a reach such as 0.3 × 10, which is not exactly 3 in floating point, count as
    // covering 3 sections.
    f.onTrack = reach + Epsilon >= f.sectionsLeft;
    if (!f.onTrack)
        f.shortBy = int(std::ceil(f.sectionsLeft - reach - Epsilon));
    // A ceiling division: 7 sections left in 3 days needs 3 a day.
    f.neededPerDay = (f.sectionsLeft + f.daysLeft - 1) / f.daysLeft;
    return f;
}

QString forecastText(const ExamForecast &f)
{
    if (f.daysLeft <= 0)
        return {};
    // The texts are chosen in order: nothing left to study, on track, then how many sections short
    // and the pace needed.
    if (f.sectionsLeft == 0)
        return QStringLiteral("本课程已经学完。");
    if (f.onTrack)
        return QStringLiteral("按现在的进度，考试前可以学完，还剩 %1 节。").arg(f.sectionsLeft);
    return QStringLiteral("按现在的进度，考试前还差 %1 节；每天学 %2 节可以学完。").arg(f.shortBy).arg(f.neededPerDay);
}

QString countdownText(const QString &examName, const QDate &examDay, const QDate &today)
{
    if (!examDay.isValid() || !today.isValid())
        return {};
    // A blank exam name falls back to the generic word for exam.
    const QString name = examName.trimmed().isEmpty() ? QStringLiteral("考试") : examName.trimmed();
    const qint64 days = today.daysTo(examDay);
    if (days > 0)
        return QStringLiteral("距离%1还有%2天").arg(name).arg(days);
    if (days == 0)
        return QStringLiteral("今天是%1").arg(name);
    // An exam day already past gives no text.
    return {};
}

// --- Queries -----------------------------------------------------------------

namespace {

// The answers are summed per quarter hour of UTC (answer_quarters).
constexpr qint64 QuarterSeconds = 900;

} // namespace

bool answersPerStudyDay(LearningRecord &record, const QString &student, const QDate &from, const QDate &to,
                        const QTimeZone &zone, QVector<DayCount> *days, RecordError *error)
{
    days->clear();
    // The instants the days start: each quarter falls in the day whose start
    // it is at or after (a day starts on a quarter hour in every zone in use).
    QVector<qint64> starts;
    // One start beyond to is added to close to's day; when to is before from, fewer than two
    // starts result and nothing is read.
    for (QDate d = from; d <= to.addDays(1); d = d.addDays(1))
        starts.append(studyDayStart(d, zone).toSecsSinceEpoch());
    if (starts.size() < 2)
        return true;
    SqlStatement q =
        record.database().prepare("SELECT quarter, right_count, hinted_count, wrong_count FROM answer_quarters "
                                  "WHERE student = ?1 AND quarter >= ?2 AND quarter < ?3 ORDER BY quarter");
    if (!q.isValid())
        return record.failed(error);
    // The bounds are quarter numbers: the lower one rounded down and the upper one rounded up, so
    // every quarter within the days is selected.
    q.bind(1, student)
        .bind(2, starts.first() / QuarterSeconds)
        .bind(3, (starts.last() + QuarterSeconds - 1) / QuarterSeconds);
    int day = -1;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        const qint64 at = q.intAt(0) * QuarterSeconds;
        // Rows the rounded bounds let in are filtered against the exact instants.
        if (at < starts.first() || at >= starts.last())
            continue;
        const int d = int(std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin()) - 1;
        // Rows come in quarter order, so a new entry starts whenever the day changes; days without
        // answers get no entry.
        if (d != day) {
            days->append({from.addDays(d), 0, 0, 0});
            day = d;
        }
        DayCount &c = days->last();
        c.right += int(q.intAt(1));
        c.hinted += int(q.intAt(2));
        c.wrong += int(q.intAt(3));
    }
    // On a failed step the partial list is discarded and the step's code becomes the connection's
    // last error.
    if (rc != SQLITE_DONE) {
        record.database().noteError(rc);
        days->clear();
        return record.failed(error);
    }
    return true;
}

bool wrongCounts(LearningRecord &record, const QString &student, QVector<WrongCount> *counts, RecordError *error)
{
    counts->clear();
    SqlStatement q = record.database().prepare(
        "SELECT book, english, wrong_count FROM answer_words WHERE student = ?1 AND wrong_count > 0");
    if (!q.isValid())
        return record.failed(error);
    q.bind(1, student);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        counts->append({q.textAt(0), q.textAt(1), int(q.intAt(2))});
    if (rc != SQLITE_DONE) {
        record.database().noteError(rc);
        counts->clear();
        return record.failed(error);
    }
    return true;
}

bool newWordsSince(LearningRecord &record, const QString &student, const QString &book, const QDateTime &since,
                   int *count, RecordError *error)
{
    *count = 0;
    SqlStatement q = record.database().prepare("SELECT COUNT(*) FROM answer_words "
                                               "WHERE student = ?1 AND book = ?2 COLLATE NOCASE AND first_at >= ?3");
    if (!q.isValid())
        return record.failed(error);
    const int rc = q.bind(1, student).bind(2, book).bind(3, storedTime(since)).step();
    // COUNT(*) always yields one row, so any other result is an error.
    if (rc != SQLITE_ROW) {
        record.database().noteError(rc);
        return record.failed(error);
    }
    *count = int(q.intAt(0));
    return true;
}

namespace {

// A field as CSV holds it: quoted when it holds a separator, a quote or a
// line end. A field that a spreadsheet would take for a formula (=, +, -, @
// first) is written with a leading apostrophe, so a word list cannot run one.
QByteArray csvField(const QString &text)
{
    QString t = text;
    // The apostrophe goes on before quoting: "-x" becomes "'-x", and a,"b" becomes "a,""b""" in
    // quotes.
    if (!t.isEmpty() && QStringLiteral("=+-@").contains(t.front()))
        t.prepend(QLatin1Char('\''));
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r'))) {
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t.toUtf8();
}

QString resultText(const QString &stored)
{
    if (stored == QLatin1String("right"))
        return QStringLiteral("对");
    if (stored == QLatin1String("hinted"))
        return QStringLiteral("提示后对");
    if (stored == QLatin1String("wrong"))
        return QStringLiteral("错");
    // A stored result other than the three known ones is written as it is.
    return stored;
}

} // namespace

bool exportAnswersCsv(LearningRecord &record, const QString &student, const QTimeZone &zone, QByteArray *csv,
                      RecordError *error)
{
    csv->clear();
    SqlStatement q = record.database().prepare("SELECT answered_at, book, english, mode, result, ms FROM answers "
                                               "WHERE student = ?1 ORDER BY answered_at, id");
    if (!q.isValid())
        return record.failed(error);
    q.bind(1, student);
    // A UTF-8 byte order mark leads the file so spreadsheets read the Chinese headings as UTF-8;
    // lines end in CR LF.
    QByteArray out("\xEF\xBB\xBF");
    out += QStringLiteral("日期,时间,课程,单词,练习,结果,用时(毫秒)\r\n").toUtf8();
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        // Stored times are shown in the given zone, and ordering by id breaks ties between equal
        // times.
        const QDateTime at = timeFromStored(q.textAt(0)).toTimeZone(zone);
        const QList<QByteArray> fields = {
            csvField(at.date().toString(Qt::ISODate)),
            csvField(at.time().toString(QStringLiteral("HH:mm:ss"))),
            csvField(q.textAt(1)),
            csvField(q.textAt(2)),
            csvField(q.textAt(3)),
            csvField(resultText(q.textAt(4))),
            QByteArray::number(q.intAt(5)),
        };
        out += fields.join(',');
        out += "\r\n";
    }
    if (rc != SQLITE_DONE) {
        record.database().noteError(rc);
        return record.failed(error);
    }
    *csv = std::move(out);
    return true;
}

namespace {
const QString ExamNameKey = QStringLiteral("exam-name");
const QString ExamDateKey = QStringLiteral("exam-date");
} // namespace

bool examSetting(LearningRecord &record, const QString &student, ExamSetting *exam, RecordError *error)
{
    *exam = {};
    QString name, date;
    if (!studentSetting(record, student, ExamNameKey, QString(), &name, error) ||
        !studentSetting(record, student, ExamDateKey, QString(), &date, error))
        return false;
    exam->name = name;
    // A missing or malformed date gives an invalid QDate, which the countdown and forecast treat
    // as no exam.
    exam->day = QDate::fromString(date, Qt::ISODate);
    return true;
}

bool setExamSetting(LearningRecord &record, const QString &student, const ExamSetting &exam, RecordError *error)
{
    SqlDatabase &db = record.database();
    // An immediate transaction makes the name and the date change together or not at all.
    if (!db.exec("BEGIN IMMEDIATE"))
        return record.failed(error);
    bool ok;
    if (exam.day.isValid()) {
        ok = setStudentSetting(record, student, ExamNameKey, exam.name.trimmed(), error) &&
             setStudentSetting(record, student, ExamDateKey, exam.day.toString(Qt::ISODate), error);
    } else {
        SqlStatement q = db.prepare("DELETE FROM settings WHERE student = ?1 AND key IN (?2, ?3)");
        ok = q.isValid() && q.bind(1, student).bind(2, ExamNameKey).bind(3, ExamDateKey).run();
        if (!ok)
            record.failed(error);
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    if (!db.exec("COMMIT")) {
        db.rollback();
        return record.failed(error);
    }
    return true;
}
