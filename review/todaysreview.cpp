/*
 * Builds the current student's review list for today from the learning record. It reads the daily
 * cap and every scheduled word's state, and todaysReview picks the due words as indices within the
 * cap. Those indices are mapped back to book and English. The record is opened only if its file
 * exists, and looking the words up in their books is skipped when only a count is wanted.
 */
#include "todaysreview.h"

#include "data/reviewstore.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/learninglog.h"

#include <QDir>
#include <QFile>

namespace {

// The record when it exists; a student who never answered has none, and
// counting never makes one.
LearningRecord *existingRecord()
{
    if (!QFile::exists(QDir(StudentFileFolder()).filePath(LearningRecordFileName)))
        return nullptr;
    return OpenLearningRecord();
}

} // namespace

TodaysReviewList currentReview(bool countOnly)
{
    TodaysReviewList list;
    const SessionState &s = session();
    if (!s.studentLoaded())
        return list;
    LearningRecord *record = existingRecord();
    if (!record)
        return list;
    const QString student = s.CurrentStudent.Name.rtrimmed();
    QVector<ScheduledWord> scheduled;
    // A failed read returns the list with no words and the cause in list.error.
    if (!reviewDailyCap(*record, student, &list.cap, &list.error) ||
        !loadReviewStates(*record, student, &scheduled, &list.error))
        return list;
    // todaysReview takes bare states; the indices it returns point into scheduled, which is kept
    // in the same order.
    QList<ReviewState> states;
    states.reserve(scheduled.size());
    for (const ScheduledWord &w : std::as_const(scheduled))
        states.append(w.state);
    const DailyReview day = todaysReview(states, AnswerTime(), StudyTimeZone(), list.cap);
    list.nextDueDay = day.nextDueDay;
    list.words.reserve(day.words.size());
    for (int i : day.words) {
        const ScheduledWord &w = scheduled.at(i);
        // Only book and English are known here; lookUpBookWords fills in the rest unless countOnly
        // is set.
        list.words.append({w.book, w.english, {}, {}, false});
        list.states.append(w.state);
    }
    if (!countOnly)
        lookUpBookWords(s.Folders, s.Books, s.CatalogInfo.ScrambleVariant, &list.words);
    return list;
}

int currentReviewCount()
{
    return int(currentReview(true).words.size());
}

QString nothingDueText(const QDate &nextDueDay)
{
    if (!nextDueDay.isValid())
        return QStringLiteral("今天没有要复习的词。答过的词才会排进复习。");
    return QStringLiteral("今天没有要复习的词。下一个词在%1月%2日到期。").arg(nextDueDay.month()).arg(nextDueDay.day());
}
