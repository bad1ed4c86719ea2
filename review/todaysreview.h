#pragma once

#include "data/mistakebook.h"
#include "data/reviewschedule.h"

#include <QDate>
#include <QVector>

// Today's review of the current student, as the review window and the main
// window's status show it.
struct TodaysReviewList
{
    // The words to review now, in order, each with its record from its own
    // book; at most the student's daily cap.
    QVector<BookWord> words;
    QVector<ReviewState> states; // beside words
    int cap = DefaultDailyCap;
    QDate nextDueDay;  // when nothing is due: the study day the next word falls due (null: none scheduled)
    RecordError error; // why the learning record could not be read
};

// The list at the clock's time now. With countOnly, the words' records are
// not looked up in their books (only words.size() is meaningful).
TodaysReviewList currentReview(bool countOnly = false);

// How many words the current student has to review now: 0 without a student,
// without a learning record, or when it cannot be read. A student who never
// answered has no record, and counting makes none.
int currentReviewCount();

// The message when nothing is due: "今天没有要复习的词。下一个词在12月16日到期。"
// (the day as M月D日), or that nothing is scheduled at all.
QString nothingDueText(const QDate &nextDueDay);
