#pragma once

#include <QString>
#include <QStringList>

// Conversion of one word-list entry into the three fields of a word record.
// Every field of a record is at most 20 GBK bytes.
namespace wordconvert {

constexpr int FieldBytes = 20;

struct EnglishResult
{
    QString text;                // the headword as stored; empty when it cannot be kept
    QString problem;             // why it cannot be kept (empty when kept)
    bool transliterated = false; // letters GBK cannot hold lost their accents
};

// A headword: blanks trimmed and collapsed; letters GBK cannot hold lose their
// accents (façade → facade); more than 20 GBK bytes cannot be kept.
EnglishResult convertEnglish(const QString &english);

struct PhoneticResult
{
    QString code; // the phonetic code; empty when left blank
    QString note; // why it was left blank, or which column was used
    bool fromUs = false;
    bool tooLong = false; // longer than the field even without optional sounds and secondary stress
};

// The phonetic code of a dictionary transcription (IPA, as found in the word
// lists), or an empty code with a note when it cannot be written in 20
// characters without cutting it.
PhoneticResult convertIpa(const QString &ipa);
// The British transcription, the American one when the British one is empty
// or cannot be written.
PhoneticResult convertPhonetic(const QString &uk, const QString &us);
// A transcription made by a machine (eSpeak NG's IPA, stress marks before the
// stressed vowel, its own vowel symbols) in the code, as the lists write it:
// stress before the syllable, none in a word of one syllable.
PhoneticResult convertMachineIpa(const QString &ipa);
// Why a code is an American transcription (an r after a vowel that no vowel
// follows, o, ɛ written 4 as only the American column writes it); empty when
// nothing shows it.
QString americanCodeProblem(const QString &code);
// The strong (citation) form of a function word that the lists give in its
// weak form (to, the, a, at, of…), as a code; empty for any other word.
QString strongForm(const QString &english);
// The verbs whose past form the word may be ("went" → go, "watched" →
// watch, watche; "studied" → study; "stopped" → stop), most likely first;
// empty when it is no past form.
QStringList pastFormBases(const QString &english);
// The meaning of a past form that shows its verb's meaning with the note
// （过去式） after its first meaning ("看" → "看（过去式）"), cut to fit.
QString withPastNote(const QString &meaning);
// A transcription that is already in the phonetic code (an exported book).
PhoneticResult checkPhoneticCode(const QString &code);
// Why a code does not keep to the code scheme (a character that is no code,
// a letter that stands for no sound, an a outside ai and au); empty when it does.
QString codeSchemeProblem(const QString &code);

struct ChineseResult
{
    QString text; // the meaning as stored; empty when none fits
    bool shortened = false;
    QString problem;
};

struct ChineseOptions
{
    QString english; // the headword: an abbreviation keeps its abbr. sense
    QString mainPos; // the part of speech to show first ("n", "v", "prep"…), if known
    // What the word's other lists give, when known: the parts of speech any
    // of them gives, and whether this very gloss comes from several lists
    // (the dictionary the school and several exam lists share).
    QStringList othersPos;
    bool sharedGloss = false;
    // The main meaning the other lists agree on, with its mark ("v."), when
    // this gloss has none like it (a list that gives only a special sense).
    QString leadPos;
    QString leadMeaning;
};

// The first plain meaning of the gloss's sense of the given part of speech
// ("n", "v"…), and its mark; empty when the gloss has none.
QString firstMeaning(const QString &gloss, const QString &english, const QString &pos, QString *mark = nullptr);

// True when the two meanings share a Chinese character.
bool shareCharacter(const QString &a, const QString &b);

// The meaning a learner needs from a full gloss, in 20 GBK bytes: the whole
// gloss when it fits; otherwise each part of speech's first plain meaning,
// main part of speech first, then further meanings while they fit; cut only
// between meanings. Marks are mended, and name notes, cross-references and
// meanings that are only a note go.
ChineseResult convertChinese(const QString &gloss, const ChineseOptions &options = {});

// The parts of speech of a gloss once it is cleaned ("n", "v", "adj", "prep"…),
// in the order it would show them.
QStringList partsOfSpeech(const QString &gloss, const QString &english);

// True when the text holds at least one Chinese character.
bool hasChinese(const QString &text);

// What is certainly wrong with a stored meaning, one line each: a stray,
// doubled or non-standard part-of-speech mark ("a&n." for "adj&n."), Latin
// letters that are neither a mark nor a lettered term (X光, T恤, 卡拉OK, v形),
// an unbalanced bracket or quotation mark, a meaning that is only a note or a
// name placeholder, a dangling separator, a meaning given twice. Empty when
// the meaning is sound.
QStringList meaningFindings(const QString &meaning);

// A meaning without its part-of-speech marks, for a book that shows none:
// "n. 医生 v. 修理" → "医生；修理" (a meaning given twice once).
QString unmarkedMeaning(const QString &meaning);

// Replaces characters GBK cannot hold by close equivalents (⋯ → …, letters
// lose their accents). Characters without an equivalent stay as they are.
QString gbkEquivalents(const QString &text);

// The conversion rules, as the tool's help prints them.
QString rulesText();

} // namespace wordconvert
