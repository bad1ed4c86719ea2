#pragma once

#include "data/bookadd.h"
#include "data/library.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// The word-library tool: word lists in, word libraries and catalogues out.
namespace qblib {

// What the shipped books use unless told otherwise.
constexpr qint32 DefaultScrambleVariant = 7;
constexpr float DefaultVersion = 2.0f;
inline const QString BookSignature = ::BookSignature;
inline const QString CustomSignature = QStringLiteral("Quillbay Custom");
inline const QString CustomTitle = QStringLiteral("自定义疑难词库");

struct WordListEntry
{
    int line = 0; // 1-based line in the list
    QString english;
    QString uk;
    QString us;
    QString phonetic; // a ready phonetic code (exported books)
    QString chinese;
};

struct WordList
{
    QString fileName;             // as messages name it
    bool hasPhoneticCode = false; // a "phonetic" column instead of uk/us
    QList<WordListEntry> entries;
};

// Reads a UTF-8 word list (TSV, or CSV when the first line has no tab) with a
// header line naming its columns: english and chinese, and uk/us or phonetic.
// On bad input returns false with *error naming the file, the line and why.
bool readWordList(const QString &path, WordList *list, QString *error);
// The same for the bytes of a list; name is the file as messages name it.
bool parseWordList(QByteArray bytes, const QString &name, WordList *list, QString *error);

// Hand-reviewed meanings and transcriptions that replace what the rules make
// of a list: a UTF-8 TSV with the columns english, book, chinese, phonetic and
// reason. An empty book means every book; a book's own line comes before one
// for every book. An empty chinese or phonetic keeps what the rules make.
struct Override
{
    int line = 0;
    QString english;
    QString book;     // a list's name without .tsv ("junior"), or empty for every book
    QString chinese;  // the stored meaning, as it will show
    QString phonetic; // the phonetic code ("it", "ti'n5siti"), not IPA
    QString reason;
};

struct OverrideTable
{
    QString fileName;
    QList<Override> entries;
    const Override *find(const QString &english, const QString &book) const;
};

// Reads an override table; returns false with *problems naming the file, the
// line and why for every line that is not sound (format, a meaning over 20 GBK
// bytes or without Chinese or with a mechanical fault, a phonetic that is not
// a code, a word given twice for one book, no reason).
bool readOverrides(const QString &path, OverrideTable *table, QStringList *problems);

struct BuildReport
{
    int read = 0;
    int kept = 0;
    int blankPhonetic = 0;
    int fromUs = 0;
    int composed = 0; // phrases given their words' transcriptions
    int borrowed = 0; // words given the transcription of the same word elsewhere
    int shortened = 0;
    int lentMeaning = 0;        // meanings that did not fit, taken from a lexicon list
    int overridden = 0;         // records a line of the override table changed
    int phoneticFromOthers = 0; // transcriptions taken from the lexicon lists before the list's own
    int transliterated = 0;
    int machineMade = 0;             // transcriptions made by the machine (eSpeak NG) where no list has one
    int strongForms = 0;             // function words given their strong form
    int americanPhonetic = 0;        // codes kept that the check takes for American ones
    int pastNotes = 0;               // past forms given the note （过去式）
    QMap<QString, int> skipReasons;  // kind of reason → count
    QStringList skipped;             // "file:line: reason"
    QMap<int, QString> skippedLines; // line of the list → why it was skipped
    QStringList notes;               // blank phonetics, shortened meanings
    QStringList unusedOverrides;     // lines for this book naming a word it does not hold
    int skippedCount() const { return int(skipped.size()); }
    QString summary(const QString &fileName) const;
};

struct BookOptions
{
    QString title;
    float version = DefaultVersion;
    qint32 scrambleVariant = DefaultScrambleVariant;
    bool strict = false; // any entry that cannot be kept fails the build
    // The list's own transcriptions are not British (an American "uk"
    // column): a word takes the lexicon lists' where they have one.
    bool othersPhoneticsFirst = false;
    // Further lists that lend transcriptions to words and phrases of this one
    // that have none, and meanings where a word's own cannot be stored.
    QList<WordList> lexicon;
    // Hand-reviewed meanings and transcriptions that win over the rules.
    OverrideTable overrides;
    // The IPA transcription a machine makes of a word or phrase that no list
    // transcribes (British English), or empty; none when not set.
    std::function<QString(const QString &)> machineTranscription;
};

// Converts a word list into a word library with scrambled records.
bool buildBook(const WordList &list, const BookOptions &options, LibraryFile *library, BuildReport *report,
               QString *error);

// A catalogue's Version as the tool prints it ("2.1").
QString catalogueVersionText(float version);

// Runs one command line (without the program name). Returns the exit code.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace qblib
