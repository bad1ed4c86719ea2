#pragma once

#include "folders.h"
#include "learningrecord.h"
#include "records.h"

#include <QString>
#include <QVector>

// A word of the mistake book as the window lists it: the row of the record
// joined with the word as its book holds it and the book's title.
struct MistakeEntry
{
    MistakeWord mistake;
    WordRecord word;   // plain; English only when the book or the word is gone
    QString bookTitle; // empty when the book is gone
    bool bookGone = false;
};

// The student's mistake book with each word's record: each book is read once
// (through the catalogue books, or the file's own header for a book the
// catalogue does not list, such as the custom library). A book that cannot be
// read counts as gone; the row stays.
bool loadMistakeBook(LearningRecord &record, const QString &student, const DataFolders &folders,
                     const QVector<BookEntry> &books, qint32 scrambleVariant, QVector<MistakeEntry> *entries,
                     RecordError *error = nullptr);

// A word named by its book and English, with its record from that book.
struct BookWord
{
    QString book;
    QString english;
    WordRecord word;   // plain; English only when the book or the word is gone
    QString bookTitle; // empty when the book is gone
    bool bookGone = false;
};

// Fills in the record and book title of each word (book and english set),
// reading each book once, as the mistake book does.
void lookUpBookWords(const DataFolders &folders, const QVector<BookEntry> &books, qint32 scrambleVariant,
                     QVector<BookWord> *words);
