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

// ---- Finding what a learner meant.

// The entry a typed English text stands for. The exact entry comes first (as
// Enter has always looked up); when there is none, the word whatever its
// letter case (blanks at either end left out), then the first word of the
// dictionary that begins with the text. notice says what was shown instead
// of what was typed ("未找到 Apple，显示 apple"), empty for the exact entry.
struct DictionaryChoice
{
    qint32 entry = -1; // -1: nothing to show
    QString notice;
};
DictionaryChoice chooseDictionaryEntry(const DictionaryIndex &index, const QString &typed);

// True when text holds a Chinese character: it is then looked up by meaning.
bool isChineseQuery(const QString &text);

// One word found by its meaning: its English, and the meaning that matched.
struct MeaningMatch
{
    QString english;
    QString chinese;
};

// Every meaning of the catalogue's books, held in memory to find English
// words by their Chinese. A word may mean different things in different
// books; each of its meanings is searched.
class MeaningIndex
{
public:
    // Reads the words of books (the catalogue's books without the custom
    // library, as the dictionary is made of): books named "none" are
    // skipped, books that cannot be read are listed in *unread.
    void read(const QString &folder, const QVector<BookEntry> &books, qint32 scrambleVariant,
              QStringList *unread = nullptr);
    bool isLoaded() const { return m_loaded; }
    qint32 words() const { return qint32(m_english.size()); }

    // Up to max words whose meaning contains text, best first: a meaning
    // that is exactly the text, then one that begins with it, then any; of
    // equal ones the shorter meaning, the earlier meaning of its word, the
    // word found in more books, the shorter word, then by the alphabet.
    QVector<MeaningMatch> search(const QString &text, int max) const;

private:
    bool m_loaded = false;
    QStringList m_english;        // each distinct English word once
    QVector<int> m_books;         // of each word, how many books hold it
    QString m_senses;             // every meaning's senses, each ended by '\n'
    QVector<qint32> m_senseStart; // where each sense begins in m_senses
    QVector<qint32> m_senseWord;  // the word it is a sense of
    QVector<qint16> m_senseOrder; // its place among the word's senses
    QVector<qint32> m_senseGloss; // the gloss it is part of
    QStringList m_glosses;        // each word's distinct glosses, as shown
};
