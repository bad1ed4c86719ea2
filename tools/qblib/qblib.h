#pragma once

#include "data/library.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QTextStream;

// The word-library tool: word lists in, word libraries and catalogues out.
namespace qblib {

// What the shipped books use unless told otherwise.
constexpr qint32 DefaultScrambleVariant = 7;
constexpr float DefaultVersion = 2.0f;
inline const QString BookSignature = QStringLiteral("Quillbay Book");
inline const QString CustomSignature = QStringLiteral("Quillbay Custom");
inline const QString CustomTitle = QStringLiteral("自定义疑难词库");

struct WordListEntry
{
    int line = 0;           // 1-based line in the list
    QString english;
    QString uk;
    QString us;
    QString phonetic;       // a ready phonetic code (exported books)
    QString chinese;
};

struct WordList
{
    QString fileName;       // as messages name it
    bool hasPhoneticCode = false; // a "phonetic" column instead of uk/us
    QList<WordListEntry> entries;
};

// Reads a UTF-8 word list (TSV, or CSV when the first line has no tab) with a
// header line naming its columns: english and chinese, and uk/us or phonetic.
// On bad input returns false with *error naming the file, the line and why.
bool readWordList(const QString &path, WordList *list, QString *error);

struct BuildReport
{
    int read = 0;
    int kept = 0;
    int blankPhonetic = 0;
    int fromUs = 0;
    int composed = 0;       // phrases given their words' transcriptions
    int borrowed = 0;       // words given the transcription of the same word elsewhere
    int shortened = 0;
    int lentMeaning = 0;    // meanings that did not fit, taken from a lexicon list
    int transliterated = 0;
    QMap<QString, int> skipReasons;  // kind of reason → count
    QStringList skipped;             // "file:line: reason"
    QStringList notes;               // blank phonetics, shortened meanings
    int skippedCount() const { return int(skipped.size()); }
    QString summary(const QString &fileName) const;
};

struct BookOptions
{
    QString title;
    float version = DefaultVersion;
    qint32 scrambleVariant = DefaultScrambleVariant;
    bool strict = false;    // any entry that cannot be kept fails the build
    // Further lists that lend transcriptions to words and phrases of this one
    // that have none, and meanings where a word's own cannot be stored.
    QList<WordList> lexicon;
};

// Converts a word list into a word library with scrambled records.
bool buildBook(const WordList &list, const BookOptions &options, LibraryFile *library, BuildReport *report,
               QString *error);

// Runs one command line (without the program name). Returns the exit code.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace qblib
