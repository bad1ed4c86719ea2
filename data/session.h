#pragma once

#include "folders.h"
#include "records.h"

#include <QHash>
#include <QString>
#include <QVector>

// The range of sections that range tests draw from; held in memory only.
struct TestRange
{
    Text20 BookFile;
    qint32 FromSection = 0;
    qint32 ToSection = 0;
};

// One prepared multiple-choice question (memory only).
struct ChoiceQuestion
{
    Text20 Prompt;
    Text20 Options[4];
    qint16 Answer = 0; // 1..4
};

// The program-wide state. Lists are 0-based here: position p of the data
// files' 1-based numbering is index p - 1.
struct SessionState
{
    CatalogHeader CatalogInfo;
    QVector<BookEntry> Books;
    StudentFileHeader StudentFileInfo;
    StudentRecord CurrentStudent;
    qint16 CurrentWordCount = 0;
    QVector<WordRecord> CurrentWords;
    // The book file the current words come from, and for a list gathered
    // from several books each word's own (trimmed English → book file).
    QString CurrentWordsBook;
    QHash<QString, QString> CurrentWordBooks;
    LibraryHeader CurrentLibrary;
    QVector<ChoiceQuestion> ChoiceQuestions;
    TestRange CurrentTestRange;
    QVector<qint32> PickedIndexes;
    WordRecord NewWord;
    QStringList ProverbsEnglish;
    QStringList ProverbsChinese;

    // Where the shipped files and the user's files are (data/folders.h).
    DataFolders Folders;

    bool studentLoaded() const { return !CurrentStudent.Name.isBlank(); }
};

// The one instance, alive from start to exit.
SessionState &session();

// Start-up: seeds the random generator from the clock, blanks the current
// student's name and book and the test range, and sets the word count to 25.
// The student's section is left as it is.
void InitSession();
