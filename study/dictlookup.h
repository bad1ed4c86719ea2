#pragma once

#include "data/dictionary.h"
#include "data/records.h"

#include <QString>
#include <QVector>

// What the dictionary view shows for a lookup, worked out without widgets.
struct DictionaryAnswer
{
    bool found = false;
    WordRecord word; // the word shown; its Phonetic is 20 blanks when nothing is found
    QString english; // englishtext
    QString chinese; // chinesetext: the meaning, or the not-found text
    QString source;  // libtext
    QString spoken;  // what is spoken, or empty for nothing
};

inline const QString DictionaryNotFoundText = QStringLiteral("对不起,本字典中没有找到这个单词!");
inline const QString DictionarySourceLabel = QStringLiteral("本词出自:");

// The answer for entry i of the index (or for no entry, when i is -1): the
// word read from its book in folder, and the book's title from books (the
// session's Books). A book that is not in books, or that cannot be read, is
// named on the source line with what is wrong; the English is then still
// shown from the index.
DictionaryAnswer dictionaryAnswer(const DictionaryIndex &index, qint32 i, const QString &folder,
                                  const QVector<BookEntry> &books, qint32 scrambleVariant);
