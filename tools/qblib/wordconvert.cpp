#include "wordconvert.h"

#include "data/fixedtext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace wordconvert {

namespace {

bool fits(const QString &text)
{
    return gbk::fits(text, FieldBytes);
}

// Drops accents and other combining marks.
QString withoutMarks(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto cat = c.category();
        if (cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining && cat != QChar::Mark_Enclosing)
            out += c;
    }
    return out;
}

// IPA symbols and the phonetic code written for them. Plain letters a-z
// stand for themselves and are not listed.
const QHash<QChar, QString> &ipaTable()
{
    static const QHash<QChar, QString> table = {
        {QChar(0x0251), QStringLiteral("1")},   // ɑ
        {QChar(0x028C), QStringLiteral("2")},   // ʌ
        {QChar(0x0259), QStringLiteral("3")},   // ə
        {QChar(0x01DD), QStringLiteral("3")},   // ǝ, a look-alike of ə
        {QChar(0x025C), QStringLiteral("3")},   // ɜ (long with ː: "3:")
        {QChar(0x025A), QStringLiteral("3r")},  // ɚ, American r-coloured ə
        {QChar(0x025D), QStringLiteral("3:r")}, // ɝ, American r-coloured ɜː
        {QChar(0x025B), QStringLiteral("4")},   // ɛ
        {QChar(0x03B5), QStringLiteral("4")},   // Greek ε written for ɛ
        {QChar(0x00E6), QStringLiteral("5")},   // æ
        {QChar(0x0254), QStringLiteral("6")},   // ɔ
        {QChar(0x0252), QStringLiteral("6")},   // ɒ
        {QChar(0x0283), QStringLiteral("7")},   // ʃ
        {QChar(0x00F0), QStringLiteral("8")},   // ð
        {QChar(0x014B), QStringLiteral("9")},   // ŋ
        {QChar(0x03B8), QStringLiteral("0")},   // θ
        {QChar(0x0292), QStringLiteral("=")},   // ʒ
        {QChar(0x02A4), QStringLiteral("d=")},  // ʤ
        {QChar(0x02A7), QStringLiteral("t7")},  // ʧ
        {QChar(0x026A), QStringLiteral("i")},   // ɪ
        {QChar(0x028A), QStringLiteral("u")},   // ʊ
        {QChar(0x0261), QStringLiteral("g")},   // ɡ
        {QChar(0x0279), QStringLiteral("r")},   // ɹ
        {QChar(0x02B3), QStringLiteral("r")},   // ʳ
        {QChar(0x02D0), QStringLiteral(":")},   // ː
        {QLatin1Char(':'), QStringLiteral(":")},
        {QChar(0x02C8), QStringLiteral("'")}, // ˈ primary stress
        {QChar(0x2018), QStringLiteral("'")}, // ‘
        {QChar(0x2019), QStringLiteral("'")}, // ’
        {QLatin1Char('\''), QStringLiteral("'")},
        {QChar(0x02CC), QStringLiteral(";")},    // ˌ secondary stress, shown as a low ","
        {QLatin1Char(','), QStringLiteral(";")}, // "," written for ˌ
        {QLatin1Char('-'), QStringLiteral("-")}, // joins the words of a phrase
        {QLatin1Char('.'), QString()},           // a syllable break ("ˈpref.ɪs") is not spoken
    };
    return table;
}

bool isStressMark(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char(',') || c == QChar(0x02C8) || c == QChar(0x02CC) ||
           c == QChar(0x2018) || c == QChar(0x2019);
}

// A bracketed group of at most three sound symbols is an optional sound;
// anything longer or with blanks or punctuation is a note ("for v.").
bool isOptionalSound(const QString &inside)
{
    if (inside.isEmpty() || inside.size() > 3)
        return false;
    for (const QChar c : inside)
        if (c.isSpace() || (c.isPunct() && c != QLatin1Char(':')) || c == QLatin1Char('&'))
            return false;
    return true;
}

// Maps one transcription (no alternatives left) to the code, or returns an
// empty string and sets *problem.
QString mapIpa(const QString &text, QString *problem)
{
    QString out;
    const QString t = text.simplified();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char(' ')) {
            // A blank ends a code; between the words of a phrase "-" stands
            // for it. A blank after a stress mark is a slip and is dropped.
            if (i > 0 && isStressMark(t.at(i - 1)))
                continue;
            out += QLatin1Char('-');
            continue;
        }
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            out += c;
            continue;
        }
        const auto it = ipaTable().constFind(c);
        if (it == ipaTable().constEnd()) {
            *problem = QStringLiteral("无法转换的音标字符“%1”(U+%2)")
                           .arg(c)
                           .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return {};
        }
        out += *it;
    }
    return out;
}

} // namespace

QString gbkEquivalents(const QString &text)
{
    if (gbk::representable(text))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one = text.mid(i, text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        i += one.size() - 1;
        if (gbk::representable(one)) {
            out += one;
        } else if (one == QStringLiteral("⋯")) {
            out += QStringLiteral("…");
        } else if (one == QStringLiteral("∶")) {
            out += QStringLiteral("：");
        } else {
            const QString plain = withoutMarks(one);
            out += (!plain.isEmpty() && gbk::representable(plain)) ? plain : one;
        }
    }
    return out;
}

EnglishResult convertEnglish(const QString &english)
{
    EnglishResult r;
    QString t = english.simplified();
    if (t.isEmpty()) {
        r.problem = QStringLiteral("英文为空");
        return r;
    }
    if (!gbk::representable(t)) {
        const QString plain = gbkEquivalents(t);
        if (!gbk::representable(plain)) {
            r.problem = QStringLiteral("英文“%1”含有 GBK 无法表示的字符").arg(t);
            return r;
        }
        t = plain;
        r.transliterated = true;
    }
    const int bytes = gbk::length(t);
    if (bytes > FieldBytes) {
        r.problem = QStringLiteral("英文“%1”有 %2 字节，超过 %3 字节").arg(t).arg(bytes).arg(FieldBytes);
        return r;
    }
    r.text = t;
    return r;
}

PhoneticResult convertIpa(const QString &ipa)
{
    PhoneticResult r;
    QString s = ipa;
    s.replace(QChar(0xFF08), QLatin1Char('(')).replace(QChar(0xFF09), QLatin1Char(')'));
    s.replace(QChar(0xFF1B), QLatin1Char(';')).replace(QChar(0xFF0C), QLatin1Char(';'));
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    s = s.trimmed();

    // Notes in brackets ("(for v.)", "(also)") go; optional sounds stay.
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    QString kept;
    qsizetype from = 0;
    for (auto it = group.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        kept += s.mid(from, m.capturedStart() - from);
        if (isOptionalSound(m.captured(1)))
            kept += m.captured(0);
        else
            kept += QLatin1Char(' ');
        from = m.capturedEnd();
    }
    kept += s.mid(from);
    const QString bare = QString(kept).remove(group);
    if (bare.contains(QLatin1Char('(')) || bare.contains(QLatin1Char(')'))) {
        r.note = QStringLiteral("括号不成对");
        return r;
    }

    // Alternatives: ";" and "/" separate them, and so does a "," followed by
    // a blank or "-" (a "," inside a word is a secondary stress).
    static const QRegularExpression commaSeparator(QStringLiteral(",(?=[\\s-])"));
    kept.replace(commaSeparator, QStringLiteral(";"));
    kept = kept.trimmed();
    while (kept.startsWith(QLatin1Char('/')))
        kept.remove(0, 1);
    while (kept.endsWith(QLatin1Char('/')))
        kept.chop(1);
    kept.replace(QLatin1Char('/'), QLatin1Char(';'));
    QString first;
    for (const QString &part : kept.split(QLatin1Char(';'))) {
        if (!part.trimmed().isEmpty()) {
            first = part.trimmed();
            break;
        }
    }
    if (first.isEmpty())
        return r;
    if (first.startsWith(QLatin1Char('-')) || first.endsWith(QLatin1Char('-'))) {
        r.note = QStringLiteral("只给出了部分音标“%1”").arg(first);
        return r;
    }

    // With optional sounds spoken (a final linking "(r)" is not), then, if
    // that is too long, without them.
    static const QRegularExpression finalR(QStringLiteral("\\s*\\(r\\)$"));
    static const QRegularExpression optional(QStringLiteral("\\(([^()]*)\\)"));
    first.remove(finalR);
    const QString spoken = QString(first).replace(optional, QStringLiteral("\\1"));
    const QString silent = QString(first).remove(optional);
    // Then without secondary stress: a transcription is never cut.
    QString code;
    for (const QString &form : {spoken, silent}) {
        QString problem;
        code = mapIpa(form, &problem);
        if (!problem.isEmpty()) {
            r.note = problem;
            return r;
        }
        if (code.size() <= FieldBytes)
            break;
    }
    if (code.size() > FieldBytes && code.contains(QLatin1Char(';')))
        code.remove(QLatin1Char(';'));
    if (code.size() > FieldBytes) {
        r.tooLong = true;
        r.note = QStringLiteral("音标“%1”转换后有 %2 个字符，超过 %3 个").arg(first).arg(code.size()).arg(FieldBytes);
        return r;
    }
    r.code = code;
    return r;
}

// A British transcription in the other common notation (ʌɪ for aɪ, ɛ for e,
// ɛː for eə, a for æ) written as the lists mostly write it.
QString traditionalNotation(const QString &ipa)
{
    QString t = ipa;
    t.replace(QStringLiteral("ʌɪ"), QStringLiteral("aɪ"));
    static const QRegularExpression longE(QStringLiteral("ɛ[ː:]|ɛə"));
    t.replace(longE, QStringLiteral("eə"));
    t.replace(QStringLiteral("ɛ"), QStringLiteral("e"));
    static const QRegularExpression longA(QStringLiteral("a[ː:]"));
    t.replace(longA, QStringLiteral("ɑː"));
    static const QRegularExpression shortA(QStringLiteral("a(?![ɪiʊu])"));
    t.replace(shortA, QStringLiteral("æ"));
    return t;
}

PhoneticResult convertPhonetic(const QString &uk, const QString &us)
{
    PhoneticResult r;
    QString ukNote;
    if (!uk.trimmed().isEmpty()) {
        r = convertIpa(traditionalNotation(uk));
        if (!r.code.isEmpty())
            return r;
        ukNote = r.note;
        // A British transcription too long even without optional sounds and
        // secondary stress is left blank: the American one is no stand-in.
        if (r.tooLong)
            return r;
    }
    if (!us.trimmed().isEmpty()) {
        PhoneticResult u = convertIpa(us);
        if (!u.code.isEmpty()) {
            u.fromUs = true;
            return u;
        }
        r.note = ukNote.isEmpty() ? u.note : ukNote + QStringLiteral("；美音：") + u.note;
        return r;
    }
    r.note = ukNote.isEmpty() ? QStringLiteral("没有音标") : ukNote;
    return r;
}

PhoneticResult convertMachineIpa(const QString &ipa)
{
    // The machine's own symbols: ɐ and ᵻ are reduced vowels (ə, ɪ), a final
    // or unstressed i is the lists' ɪ, iə is ɪə, ɾ a t, ʔ and the tie bar
    // nothing.
    QString t = ipa.simplified();
    t.replace(QChar(0x0250), QChar(0x0259));    // ɐ
    t.replace(QChar(0x1D7B), QChar(0x026A));    // ᵻ
    t.replace(QChar(0x027E), QLatin1Char('t')); // ɾ
    t.replace(QChar(0x0279), QLatin1Char('r')); // ɹ
    t.replace(QChar(0x0261), QLatin1Char('g')); // ɡ
    t.remove(QChar(0x0294)).remove(QChar(0x0361)).remove(QChar(0x035C));
    static const QRegularExpression shortI(QStringLiteral("i(?![ːː:])"));
    t.replace(shortI, QStringLiteral("ɪ"));
    t = traditionalNotation(t);

    // Each word's stress marks move from its stressed vowel to the start of
    // the syllable (the longest onset of the consonants before it), a
    // secondary stress after the primary one goes, and a word of one
    // syllable has none.
    static const QString vowels = QStringLiteral("aeiouæɑɒɔəɜʌɪʊɛ");
    static const QSet<QString> onsets{
        "pr", "pl", "br", "bl", "tr", "dr", "kr", "kl", "gr",  "gl",  "fr",  "fl",  "θr",  "ʃr", "sp", "st", "sk",
        "sm", "sn", "sl", "sw", "tw", "kw", "dw", "gw", "spr", "str", "skr", "spl", "skw", "pj", "bj", "tj", "dj",
        "kj", "gj", "fj", "vj", "mj", "nj", "hj", "lj", "sj",  "θj",  "stj", "skj", "spj", "tʃ", "dʒ"};
    QStringList words;
    for (const QString &word : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString bare;
        QList<std::pair<qsizetype, QChar>> marks; // position in bare, mark
        bool primary = false;
        for (const QChar c : word) {
            // A secondary stress after the primary one (a suffix's) is not
            // written in the lists.
            if (c == QChar(0x02C8) || (c == QChar(0x02CC) && !primary))
                marks.append({bare.size(), c});
            else if (c != QChar(0x02CC))
                bare += c;
            primary = primary || c == QChar(0x02C8);
        }
        int nuclei = 0;
        for (qsizetype i = 0; i < bare.size(); ++i)
            if (vowels.contains(bare.at(i)) && (i == 0 || !vowels.contains(bare.at(i - 1))))
                ++nuclei;
        if (nuclei <= 1) {
            words << bare;
            continue;
        }
        QString out = bare;
        for (auto it = marks.crbegin(); it != marks.crend(); ++it) {
            qsizetype at = it->first;
            qsizetype start = at;
            while (start > 0 && !vowels.contains(bare.at(start - 1)) && bare.at(start - 1) != QChar(0x02D0))
                --start;
            qsizetype best = at;
            for (qsizetype k = start; k < at; ++k) {
                const QString cluster = bare.mid(k, at - k);
                if (k == 0 || cluster.size() == 1 || onsets.contains(cluster)) {
                    best = k;
                    break;
                }
            }
            out.insert(best, it->second == QChar(0x02C8) ? QChar(0x02C8) : QChar(0x02CC));
        }
        words << out;
    }
    return convertIpa(words.join(QLatin1Char(' ')));
}

QString americanCodeProblem(const QString &code)
{
    static const QString vowels = QStringLiteral("aeiou123456");
    for (qsizetype i = 1; i < code.size(); ++i) {
        if (code.at(i) != QLatin1Char('r') || !(vowels.contains(code.at(i - 1)) || code.at(i - 1) == QLatin1Char(':')))
            continue;
        qsizetype j = i + 1;
        while (j < code.size() && (code.at(j) == QLatin1Char('\'') || code.at(j) == QLatin1Char(';')))
            ++j;
        if (j == code.size() || !vowels.contains(code.at(j)))
            return QStringLiteral("音标“%1”是美音（元音后的 r 后面没有元音）").arg(code);
    }
    if (code.contains(QLatin1Char('o')))
        return QStringLiteral("音标“%1”是美音（o，英音写作 3u 或 6）").arg(code);
    if (code.contains(QLatin1Char('4')))
        return QStringLiteral("音标“%1”是美音的写法（4，英音写作 e）").arg(code);
    return {};
}

QStringList pastFormBases(const QString &english)
{
    static const QHash<QString, QString> irregular{{"went", "go"},       {"saw", "see"},
                                                   {"bought", "buy"},    {"ate", "eat"},
                                                   {"took", "take"},     {"gave", "give"},
                                                   {"had", "have"},      {"did", "do"},
                                                   {"made", "make"},     {"got", "get"},
                                                   {"came", "come"},     {"ran", "run"},
                                                   {"sang", "sing"},     {"swam", "swim"},
                                                   {"said", "say"},      {"told", "tell"},
                                                   {"found", "find"},    {"flew", "fly"},
                                                   {"drew", "draw"},     {"drank", "drink"},
                                                   {"wrote", "write"},   {"rode", "ride"},
                                                   {"left", "leave"},    {"felt", "feel"},
                                                   {"caught", "catch"},  {"taught", "teach"},
                                                   {"thought", "think"}, {"brought", "bring"},
                                                   {"met", "meet"},      {"sat", "sit"},
                                                   {"slept", "sleep"},   {"heard", "hear"},
                                                   {"knew", "know"},     {"began", "begin"},
                                                   {"became", "become"}, {"broke", "break"},
                                                   {"chose", "choose"},  {"drove", "drive"},
                                                   {"fell", "fall"},     {"forgot", "forget"},
                                                   {"grew", "grow"},     {"held", "hold"},
                                                   {"kept", "keep"},     {"lost", "lose"},
                                                   {"paid", "pay"},      {"sent", "send"},
                                                   {"spent", "spend"},   {"stood", "stand"},
                                                   {"won", "win"},       {"wore", "wear"},
                                                   {"woke", "wake"},     {"threw", "throw"},
                                                   {"sold", "sell"},     {"shook", "shake"},
                                                   {"spoke", "speak"},   {"stole", "steal"},
                                                   {"built", "build"},   {"fought", "fight"},
                                                   {"blew", "blow"},     {"was", "be"},
                                                   {"were", "be"},       {"understood", "understand"}};
    const QString first = english.section(QLatin1Char(' '), 0, 0);
    if (const auto it = irregular.constFind(first); it != irregular.constEnd())
        return {*it};
    QStringList bases;
    if (first.size() > 4 && first.endsWith(QLatin1String("ied")))
        bases << first.chopped(3) + QLatin1Char('y');
    if (first.size() > 3 && first.endsWith(QLatin1String("ed"))) {
        const QString stem = first.chopped(2);
        if (stem.size() > 2 && stem.at(stem.size() - 1) == stem.at(stem.size() - 2))
            bases << stem.chopped(1);
        bases << stem << first.chopped(1);
    }
    return bases;
}

QString withPastNote(const QString &meaning)
{
    static const QString note = QStringLiteral("（过去式）");
    QStringList meanings = meaning.split(QStringLiteral("；"));
    if (meanings.isEmpty() || meaning.contains(QStringLiteral("过去式")))
        return meaning;
    meanings[0] += note;
    while (meanings.size() > 1 && !fits(meanings.join(QStringLiteral("；"))))
        meanings.removeLast();
    const QString text = meanings.join(QStringLiteral("；"));
    return fits(text) ? text : meaning;
}

QString strongForm(const QString &english)
{
    static const QHash<QString, QString> forms{
        {"a", "ei"},        {"an", "5n"},      {"the", "8i:"},  {"to", "tu:"},     {"at", "5t"},      {"as", "5z"},
        {"of", "6v"},       {"but", "b2t"},    {"her", "h3:"},  {"that", "85t"},   {"from", "fr6m"},  {"for", "f6:"},
        {"and", "5nd"},     {"or", "6:"},      {"can", "k5n"},  {"must", "m2st"},  {"some", "s2m"},   {"was", "w6z"},
        {"were", "w3:"},    {"am", "5m"},      {"are", "1:"},   {"be", "bi:"},     {"been", "bi:n"},  {"do", "du:"},
        {"does", "d2z"},    {"has", "h5z"},    {"have", "h5v"}, {"had", "h5d"},    {"he", "hi:"},     {"him", "him"},
        {"his", "hiz"},     {"me", "mi:"},     {"she", "7i:"},  {"shall", "75l"},  {"should", "7ud"}, {"would", "wud"},
        {"could", "kud"},   {"will", "wil"},   {"us", "2s"},    {"we", "wi:"},     {"you", "ju:"},    {"your", "j6:"},
        {"them", "8em"},    {"there", "8e3"},  {"than", "85n"}, {"just", "d=2st"}, {"not", "n6t"},    {"so", "s3u"},
        {"into", "'intu:"}, {"upon", "3'p6n"}, {"sir", "s3:"}};
    return forms.value(english);
}

PhoneticResult checkPhoneticCode(const QString &code)
{
    PhoneticResult r;
    const QString t = code.trimmed();
    if (t.isEmpty()) {
        r.note = QStringLiteral("没有音标");
        return r;
    }
    for (const QChar c : t) {
        if (c.unicode() <= 0x20 || c.unicode() > 0x7E) {
            r.note = QStringLiteral("音标“%1”不是音标代码（只能用可见的 ASCII 字符，不能有空格）").arg(t);
            return r;
        }
    }
    if (t.size() > FieldBytes) {
        r.note = QStringLiteral("音标“%1”超过 %2 个字符").arg(t).arg(FieldBytes);
        return r;
    }
    r.code = t;
    return r;
}

QString codeSchemeProblem(const QString &code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const bool letter = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !digit && !QStringLiteral("=:';-").contains(c))
            return QStringLiteral("音标“%1”中的“%2”不是音标代码的字符").arg(code, c);
        if (c == QLatin1Char('c') || c == QLatin1Char('q') || c == QLatin1Char('y'))
            return QStringLiteral("音标“%1”中的字母“%2”不代表任何音").arg(code, c);
        // a stands only in ai and au; æ is 5 and ɑː is 1:.
        if (c == QLatin1Char('a') && (i + 1 == code.size() || !QStringLiteral("iu").contains(code.at(i + 1))))
            return QStringLiteral("音标“%1”中的 a 不在 ai、au 中（æ 写作 5，ɑː 写作 1:）").arg(code);
    }
    return {};
}

bool hasChinese(const QString &text);

namespace {

// Round, square, lenticular and tortoise-shell brackets, and the angle
// brackets of origin notes ("<法>").
bool isOpen(QChar c)
{
    return c == QLatin1Char('(') || c == QChar(0xFF08) || c == QLatin1Char('[') || c == QChar(0x3010) ||
           c == QChar(0x3014) || c == QLatin1Char('<') || c == QChar(0xFF1C) || c == QChar(0x3008);
}
bool isClose(QChar c)
{
    return c == QLatin1Char(')') || c == QChar(0xFF09) || c == QLatin1Char(']') || c == QChar(0x3011) ||
           c == QChar(0x3015) || c == QLatin1Char('>') || c == QChar(0xFF1E) || c == QChar(0x3009);
}

bool isHan(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

// Splits at the given separators, but not inside brackets.
QStringList splitOutside(const QString &text, const QString &separators)
{
    QStringList parts;
    QString cur;
    int depth = 0;
    for (const QChar c : text) {
        if (isOpen(c))
            ++depth;
        else if (isClose(c) && depth > 0)
            --depth;
        if (depth == 0 && separators.contains(c)) {
            if (!cur.trimmed().isEmpty())
                parts << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty())
        parts << cur.trimmed();
    return parts;
}

// Positions of the separators outside brackets.
QList<qsizetype> boundaries(const QString &text, const QString &separators)
{
    QList<qsizetype> out;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isOpen(c))
            ++depth;
        else if (isClose(c) && depth > 0)
            --depth;
        else if (depth == 0 && separators.contains(c))
            out << i;
    }
    return out;
}

// A meaning without its bracketed notes ("[医]", "(=scepter)", "（外科）",
// "〔古代〕", "<法>") and an English gloss after "=" ("不可避免的=unavoidable").
QString withoutNotes(const QString &meaning)
{
    static const QRegularExpression notes(QStringLiteral(
        "\\([^()]*\\)|（[^（）]*）|\\[[^\\[\\]]*\\]|【[^【】]*】|〔[^〔〕]*〕|〈[^〈〉]*〉|<[^<>]*>|＜[^＜＞]*＞|\\s*"
        "=\\s*[A-Za-z][A-Za-z\\s'.-]*$"));
    return QString(meaning).remove(notes).trimmed();
}

// The parts of speech the lists write, also where one is glued to a meaning
// without its dot ("汽化vt煮沸").
bool isPosWord(const QString &word)
{
    static const QSet<QString> words{"n",    "v",    "vt",   "vi",  "a",   "ad",  "adj", "adv",
                                     "prep", "pron", "conj", "aux", "num", "int", "art"};
    const QStringList parts = word.split(QLatin1Char('&'));
    for (const QString &p : parts)
        if (!words.contains(p))
            return false;
    return !parts.isEmpty();
}

// A mark as the house style writes it: a (adjective) is adj., ad is adv.,
// vbl (a verbal noun) is n.; an element named twice is named once, and vt or
// vi beside v is v.
QString standardMark(const QString &mark)
{
    QStringList parts;
    for (QString p : mark.split(QLatin1Char('&'))) {
        if (p == QLatin1String("a"))
            p = QStringLiteral("adj");
        else if (p == QLatin1String("ad"))
            p = QStringLiteral("adv");
        else if (p == QLatin1String("vbl"))
            p = QStringLiteral("n");
        if (!parts.contains(p))
            parts << p;
    }
    if (parts.contains(QLatin1String("v")))
        parts.removeIf([](const QString &p) { return p == QLatin1String("vt") || p == QLatin1String("vi"); });
    return parts.join(QLatin1Char('&')) + QLatin1Char('.');
}

// Mends the part-of-speech marks of a gloss: a mark glued to its meaning gets
// its dot and blanks ("汽化vt煮沸" → "汽化 vt. 煮沸", "v. aux已经" → "v. aux. 已经",
// "素材a物质的" → "素材 adj. 物质的"); a mark left dangling ("符号n.", "aux. v v. 做")
// goes; a mark naming one part twice ("vi&vi&n.") names it once; numbered
// senses ("(1)报应；…(2)…") become separate meanings.
QString repairMarks(const QString &gloss)
{
    static const QRegularExpression numbered(QStringLiteral("\\(\\d\\)|（\\d）|[①②③④⑤⑥⑦⑧⑨]"));
    QString g = QString(gloss).replace(numbered, QStringLiteral("；"));

    QString out;
    int depth = 0;
    for (qsizetype i = 0; i < g.size(); ++i) {
        const QChar c = g.at(i);
        if (isOpen(c))
            ++depth;
        else if (isClose(c) && depth > 0)
            --depth;
        const bool wordStart =
            c >= QLatin1Char('a') && c <= QLatin1Char('z') && (i == 0 || !g.at(i - 1).isLetter() || isHan(g.at(i - 1)));
        if (depth == 0 && wordStart) {
            qsizetype j = i;
            while (j < g.size() &&
                   ((g.at(j) >= QLatin1Char('a') && g.at(j) <= QLatin1Char('z')) || g.at(j) == QLatin1Char('&')))
                ++j;
            const QString word = g.mid(i, j - i);
            const QChar next = j < g.size() ? g.at(j) : QChar();
            // A glued mark is followed by its meaning; "v形" and "V字形" are shapes.
            const bool glued = (isHan(next) && next != QChar(0x5F62) && next != QChar(0x5B57)) ||
                               next == QLatin1Char('(') || next == QChar(0xFF08) || next == QChar(0x2026) ||
                               next == QChar(0x201C);
            if (glued && isPosWord(word)) {
                out += QLatin1Char(' ') + standardMark(word) + QLatin1Char(' ');
                i = j - 1;
                continue;
            }
            if (next.isNull() || next == QLatin1Char(' ') || next == QLatin1Char('.')) {
                // A dangling mark: at the very end ("符号n.") or a lone one
                // right before another mark ("aux. v v. 做").
                static const QRegularExpression markAhead(QStringLiteral("^\\.?\\s+[A-Za-z]+(?:&[A-Za-z]+)*\\.\\s"));
                const QString rest = g.mid(j);
                const bool atEnd = rest == QLatin1String(".");
                const bool loneBeforeMark = !rest.startsWith(QLatin1Char('.')) && markAhead.match(rest).hasMatch();
                if (isPosWord(word) && i > 0 && (atEnd || loneBeforeMark)) {
                    i = j - 1 + (rest.startsWith(QLatin1Char('.')) ? 1 : 0);
                    continue;
                }
            }
            out += word;
            i = j - 1;
            continue;
        }
        out += c;
    }

    // Marks in the house style: "a&n." → "adj&n.", "ad." → "adv.", one
    // element named twice once ("vi&vi&n." → "vi&n."), "vt&v." → "v.".
    static const QRegularExpression mark(QStringLiteral("(?:^|(?<=\\s))([A-Za-z]+(?:&[A-Za-z]+)*)\\.(?=\\s|$)"));
    QString result;
    qsizetype from = 0;
    for (auto it = mark.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const QString text = m.captured(1);
        result += out.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        result += isPosWord(text) || text == QLatin1String("vbl") ? standardMark(text) : text + QLatin1Char('.');
    }
    result += out.mid(from);
    return result.simplified();
}

struct Meaning
{
    QString raw;         // as the list gives it
    QString source;      // as the list gives it, less English notes and cross-references
    QString full;        // without field labels ("[计]") and origin notes ("<法>")
    QString plain;       // without any note
    bool marked = false; // a rare register or a capitalised form: yields to a plain meaning
};

struct Sense
{
    QString pos; // "n.", "vt&vi." or empty
    QList<Meaning> meanings;
    bool inflected = false; // given only as another word's inflected form
};

// The family of a part of speech, for telling which comes first: vt., vi.
// and v. are verbs, a. is adj., ad. is adv.; a combined mark by its first.
QString family(const QString &pos)
{
    QString p = pos.section(QLatin1Char('&'), 0, 0).toLower();
    if (p.endsWith(QLatin1Char('.')))
        p.chop(1);
    if (p == QLatin1String("vt") || p == QLatin1String("vi") || p == QLatin1String("vbl"))
        return QStringLiteral("v");
    if (p == QLatin1String("a"))
        return QStringLiteral("adj");
    if (p == QLatin1String("ad"))
        return QStringLiteral("adv");
    return p;
}

// A surname or given-name note ("(Borrow)人名；(英)博罗", "（法）埃尔（人名）", "琼（人名，…）").
bool isNameNote(const QString &meaning)
{
    static const QRegularExpression name(QStringLiteral("^[(（][^)）]*[)）]\\s*人名|[(（]人名[)）,，]|^人名$"));
    if (name.match(meaning.trimmed()).hasMatch())
        return true;
    // A name as spelt in several countries: "（英、保）阿盖恩", "(英、法)阿格"
    // ("（英、美）" alone is a register note).
    static const QSet<QString> countries{
        "英",   "美",   "法",   "德",   "俄",   "西",   "意", "葡", "荷", "瑞典", "瑞",   "芬",     "挪",
        "丹",   "冰",   "波",   "捷",   "斯洛", "匈",   "罗", "保", "塞", "克",   "阿",   "阿拉伯", "阿尔巴",
        "阿塞", "土",   "土库", "希",   "日",   "朝",   "韩", "越", "泰", "缅",   "柬",   "老",     "印",
        "印尼", "巴基", "孟",   "马",   "马来", "马里", "菲", "澳", "加", "新",   "爱",   "爱沙",   "立陶",
        "拉脱", "埃塞", "塞内", "南非", "加纳", "几比", "喀", "索", "以", "伊",   "伊朗", "叙",     "约",
        "沙",   "蒙",   "尼",   "古",   "秘",   "智",   "哥", "委", "墨", "乌",   "白"};
    static const QRegularExpression bracket(QStringLiteral("^[(（]([^()（）]+)[)）]\\s*[\\x{4E00}-\\x{9FFF}]"));
    const auto m = bracket.match(meaning.trimmed());
    if (!m.hasMatch())
        return false;
    const QStringList items = m.captured(1).split(QStringLiteral("、"));
    return items.size() > 1 &&
           std::all_of(items.cbegin(), items.cend(), [](const QString &i) { return countries.contains(i); }) &&
           !std::all_of(items.cbegin(), items.cend(), [](const QString &i) { return i == "英" || i == "美"; });
}

// A meaning that names another thing spelt alike: a country's internet
// domain ("白俄罗斯的国家代码顶级域名", "缅甸的域名") or, when it is not the
// gloss's first meaning, a currency ("阿特（老挝货币基本单位att）").
bool isOtherThing(const QString &meaning, bool first)
{
    static const QRegularExpression domain(QStringLiteral("国家代码|的域名"));
    static const QRegularExpression currency(QStringLiteral("[(（][^)）]*货币(?:基本)?单位[^)）]*[)）]"));
    return domain.match(meaning).hasMatch() || (!first && currency.match(meaning).hasMatch());
}

// A gap mark the list lost in a fixed frame: "就而论" is 就…而论, "与相对"
// 与…相对, "在之下" 在…之下, "把往上抛" 把…往上抛, a meaning "在上" 在…上.
QString mendGaps(const QString &meaning)
{
    static const QList<std::pair<QRegularExpression, QString>> frames{
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])在之([上下前后间内外中])")),
         QStringLiteral("在…之\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])与相([对反同比似等])")),
         QStringLiteral("与…相\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])就而([论言])")), QStringLiteral("就…而\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])把(往|放|搁|当作|看作|视为)")),
         QStringLiteral("把…\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])被所")), QStringLiteral("被…所")},
        {QRegularExpression(QStringLiteral("(?<![\\x{4E00}-\\x{9FFF}])比更")), QStringLiteral("比…更")},
        {QRegularExpression(QStringLiteral("^在([上下旁里])$")), QStringLiteral("在…\\1")},
    };
    QString t = meaning;
    for (const auto &[re, to] : frames)
        t.replace(re, to);
    return t;
}

// A part of speech the list gives only as another word's inflected form
// ("v. 离开（leave的过去式）", "v. 钻孔（bore的ing形式）").
bool isInflectionNote(const QString &raw)
{
    static const QRegularExpression note(
        QStringLiteral("[A-Za-z]+\\s*的\\s*(?:ing形式|过去式|过去分词|现在分词|过去式和过去分词|变体|比较级|最高级|"
                       "第三人称单数)"));
    return note.match(raw).hasMatch();
}

Meaning cleanMeaning(const QString &raw)
{
    static const QRegularExpression label(QStringLiteral("\\[[^\\[\\]]*\\]|【[^【】]*】"));
    static const QRegularExpression rare(QStringLiteral(
        "[<＜〈(（〔\\[【]\\s*(古|古语|废|废语|罕|罕用|俚|俚语|美俚|英俚|旧|诗|诗语|方|方言)\\s*[>＞〉)）〕\\]】]"));
    static const QRegularExpression capitalForm(QStringLiteral("[\\[(（][A-Z]-[\\])）]"));
    static const QRegularExpression englishNote(
        QStringLiteral("\\([^()]*[A-Za-z][^()]*\\)|（[^（）]*[A-Za-z][^（）]*）|\\[[^\\[\\]]*[A-Za-z][^\\[\\]]*\\]|"
                       "【[^【】]*[A-Za-z][^【】]*】|<[^<>]*[A-Za-z][^<>]*>"));
    static const QRegularExpression crossReference(
        QStringLiteral("\\s*[=＝+]\\s*[A-Za-z][A-Za-z'.\\-]*(?:\\s+[A-Za-z][A-Za-z'.\\-]*)*"));
    static const QRegularExpression inflection(QStringLiteral("(?<![A-Za-z])-[a-z]+[,，]?\\s*"));
    static const QRegularExpression trailingMark(QStringLiteral("\\s+[a-z&]+\\.?$"));
    static const QRegularExpression edges(QStringLiteral("^[\\s，,、；;:：]+|[\\s，,、；;:：]+$"));
    static const QRegularExpression origin(QStringLiteral("<[^<>]*>|＜[^＜＞]*＞"));

    Meaning m;
    // A field label ("[化学]分子") marks the main sense as often as a side one,
    // so only a rare register or a capitalised form ("[M-]水星") yields.
    m.marked = rare.match(raw).hasMatch() || capitalForm.match(raw).hasMatch();
    static const QRegularExpression emptySynonym(QStringLiteral("([，,、])(?:\\s*[，,、])+"));
    QString s = mendGaps(QString(raw).remove(englishNote).remove(crossReference).remove(inflection));
    s.replace(emptySynonym, QStringLiteral("\\1"));
    // Near-synonyms are separated by a full-width comma ("平的,平滑的").
    static const QRegularExpression asciiComma(QStringLiteral("\\s*,(?!\\d)\\s*"));
    s.replace(asciiComma, QStringLiteral("，"));
    // A closing bracket without its partner is a leftover too ("过剩，剩余)").
    for (const auto &[open, close] : {std::pair{QChar(0x28), QChar(0x29)}, std::pair{QChar(0xFF08), QChar(0xFF09)}})
        if (s.count(open) == 0 && s.count(close) > 0)
            s.remove(close);
    // A quotation mark without its partner is a leftover of the list's quoting.
    if (s.count(QChar(0x201C)) != s.count(QChar(0x201D)))
        s.remove(QChar(0x201C)).remove(QChar(0x201D));
    if (const auto t = trailingMark.match(s);
        t.hasMatch() && isPosWord(t.captured(0).trimmed().remove(QLatin1Char('.'))))
        s.truncate(t.capturedStart());
    s.remove(edges);
    m.source = s.simplified();
    m.full = QString(m.source).remove(label).remove(origin).remove(edges).simplified();
    m.plain = withoutNotes(m.source).remove(edges).simplified();
    return m;
}

// A meaning less the near-synonyms its part of speech gives already, in it or
// in an earlier meaning ("拉，拖；拉，拉力" is 拉，拖；拉力, "接近，邻近；接近" is
// 接近，邻近): false when nothing new is left.
bool withoutRepeats(Meaning *m, const QList<Meaning> &earlier)
{
    QSet<QString> seen;
    for (const Meaning &e : earlier)
        for (const QString &piece : splitOutside(e.plain, QStringLiteral("，")))
            seen.insert(piece.trimmed());
    QStringList kept;
    bool dropped = false;
    for (const QString &piece : splitOutside(m->source, QStringLiteral("，"))) {
        const QString key = withoutNotes(piece);
        if (hasChinese(key) && seen.contains(key)) {
            dropped = true;
            continue;
        }
        seen.insert(key);
        kept << piece.trimmed();
    }
    if (!dropped)
        return true;
    if (kept.isEmpty())
        return false;
    const bool marked = m->marked;
    *m = cleanMeaning(kept.join(QStringLiteral("，")));
    m->marked = marked;
    return hasChinese(m->plain);
}

// The senses of a gloss: each part of speech with its meanings, cleaned.
// Name notes, a meaning that is only a note, and a meaning given twice go;
// a part of speech given twice is one; the abbreviation of a homograph
// ("at … abbr. 密封的（airtight）") goes when the word is not one.
QList<Sense> senses(const QString &gloss, const QString &english)
{
    static const QRegularExpression posMark(QStringLiteral("(?:^|\\s)([A-Za-z]+(?:&[A-Za-z]+)*\\.)(?=\\s)"));
    QList<Sense> out;
    auto close = [&](const QString &pos, const QString &text) {
        const QStringList raws = splitOutside(text.trimmed(), QStringLiteral("；;"));
        if (!raws.isEmpty() && isNameNote(raws.first()))
            return;
        Sense *sense = nullptr;
        for (Sense &s : out)
            if (s.pos == pos)
                sense = &s;
        if (!sense) {
            out.append({pos, {}});
            sense = &out.last();
        }
        for (const QString &raw : raws) {
            const bool first =
                std::all_of(out.cbegin(), out.cend(), [](const Sense &s) { return s.meanings.isEmpty(); });
            if (isNameNote(raw) || isOtherThing(raw, first))
                continue;
            sense->inflected = sense->inflected || isInflectionNote(raw);
            Meaning m = cleanMeaning(raw);
            if (!hasChinese(m.plain) || !withoutRepeats(&m, sense->meanings))
                continue;
            sense->meanings.append(m);
        }
    };
    // A combined mark over meanings of different parts of speech ("adj&n.
    // 纺织的，纺织品") gives each its own: a meaning ending in 的 is the
    // adjective's, one ending in 地 the adverb's, the others the rest's. One
    // written for both ("长方形(的)") keeps the mark whole.
    auto closeCombined = [&](const QString &pos, const QString &text) {
        QStringList elements = QString(pos).remove(QLatin1Char('.')).split(QLatin1Char('&'));
        if (elements.size() < 2 || text.contains(QStringLiteral("(的)")) || text.contains(QStringLiteral("（的）")) ||
            text.contains(QStringLiteral("(地)")) || text.contains(QStringLiteral("（地）")))
            return close(pos, text);
        QStringList rest = elements;
        rest.removeAll(QStringLiteral("adj"));
        rest.removeAll(QStringLiteral("adv"));
        QStringList order;
        QHash<QString, QStringList> groups;
        for (const QString &piece : splitOutside(text, QStringLiteral("；;，,"))) {
            const QString plain = withoutNotes(piece);
            QString group = rest.join(QLatin1Char('&'));
            if (plain.endsWith(QChar(0x7684)) && elements.contains(QLatin1String("adj")))
                group = QStringLiteral("adj");
            else if (plain.endsWith(QChar(0x5730)) && elements.contains(QLatin1String("adv")))
                group = QStringLiteral("adv");
            if (group.isEmpty())
                return close(pos, text);
            if (!order.contains(group))
                order << group;
            groups[group] << piece;
        }
        if (order.size() < 2)
            return close(pos, text);
        for (const QString &g : order)
            close(g + QLatin1Char('.'), groups.value(g).join(QStringLiteral("；")));
    };
    qsizetype textFrom = 0;
    QString currentPos;
    for (auto it = posMark.globalMatch(gloss); it.hasNext();) {
        const auto m = it.next();
        closeCombined(currentPos, gloss.mid(textFrom, m.capturedStart() - textFrom));
        currentPos = m.captured(1);
        textFrom = m.capturedEnd();
    }
    closeCombined(currentPos, gloss.mid(textFrom));
    out.removeIf([](const Sense &s) { return s.meanings.isEmpty(); });

    bool abbreviation = !english.isEmpty();
    for (const QChar c : english)
        abbreviation = abbreviation && !c.isLower();
    if (!abbreviation) {
        const bool other = std::any_of(out.cbegin(), out.cend(),
                                       [](const Sense &s) { return family(s.pos) != QLatin1String("abbr"); });
        if (other)
            out.removeIf([](const Sense &s) { return family(s.pos) == QLatin1String("abbr"); });
    }
    return out;
}

// A sense whose first meaning is rare or of the capitalised word yields to
// one whose first meaning is plain.
bool firstMarked(const Sense &s)
{
    return s.meanings.first().marked;
}

// The order a learner meets the senses in: the main part of speech first
// (the one the word's lists agree on, when given), a sense whose first
// meaning is rare after the plain ones, and within a sense the plain meanings
// before the rare ones. Otherwise the list's order.
void order(QList<Sense> *senses, const QString &mainPos)
{
    std::stable_sort(senses->begin(), senses->end(), [&](const Sense &a, const Sense &b) {
        const bool am = firstMarked(a), bm = firstMarked(b);
        if (am != bm)
            return bm;
        const bool ap = !mainPos.isEmpty() && family(a.pos) == mainPos;
        const bool bp = !mainPos.isEmpty() && family(b.pos) == mainPos;
        return ap && !bp;
    });
    for (Sense &s : *senses)
        std::stable_sort(s.meanings.begin(), s.meanings.end(),
                         [](const Meaning &a, const Meaning &b) { return !a.marked && b.marked; });
}

// The chosen meanings with their marks. Parts of speech that show the same
// text show it once under one mark ("v. 耸肩 n. 耸肩" is v&n. 耸肩).
QString render(const QList<Sense> &senses, const QList<QStringList> &chosen)
{
    QStringList marks, texts;
    for (int i = 0; i < senses.size(); ++i) {
        if (chosen[i].isEmpty())
            continue;
        const QString text = chosen[i].join(QStringLiteral("；"));
        const qsizetype same = senses[i].pos.isEmpty() ? -1 : texts.indexOf(text);
        if (same >= 0 && !marks[same].isEmpty()) {
            QStringList elements = marks[same].chopped(1).split(QLatin1Char('&'));
            for (const QString &e : senses[i].pos.chopped(1).split(QLatin1Char('&')))
                if (!elements.contains(e))
                    elements << e;
            marks[same] = elements.join(QLatin1Char('&')) + QLatin1Char('.');
            continue;
        }
        marks << senses[i].pos;
        texts << text;
    }
    QStringList parts;
    for (qsizetype i = 0; i < texts.size(); ++i)
        parts << (marks[i].isEmpty() ? texts[i] : marks[i] + QLatin1Char(' ') + texts[i]);
    return parts.join(QLatin1Char(' '));
}

// The forms of one meaning that may stand for it, best first: the whole
// meaning without notes, then cut after its last near-synonym that fits, then
// a later near-synonym on its own.
QStringList shortForms(const QString &plain)
{
    QStringList forms{plain};
    const QList<qsizetype> cuts = boundaries(plain, QStringLiteral("，,"));
    static const QRegularExpression trailing(QStringLiteral("[\\s，,、]+$"));
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
        forms << plain.left(*it).remove(trailing);
    const QStringList clauses = splitOutside(plain, QStringLiteral("，,"));
    for (const QString &c : clauses.mid(1))
        forms << c;
    forms.removeIf([](const QString &f) { return !hasChinese(f); });
    return forms;
}

} // namespace

// A meaning for a Chinese reader has at least one Chinese character: "n. /"
// or "v. -dived" is none.
bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isHan);
}

// A gloss that gives a verb as v. gives it so throughout: vt. and vi. beside
// it are v. ("v. 沸腾 vt. 煮沸" is v. 沸腾；煮沸, "v. 使爆裂 vi&n. 爆炸" v. …
// v&n. …), so a verb does not show under two marks.
QString unifiedVerbMarks(const QString &gloss)
{
    static const QRegularExpression markRe(QStringLiteral("(?:^|(?<=\\s))([A-Za-z]+(?:&[A-Za-z]+)*)\\.(?=\\s|$)"));
    bool plainVerb = false;
    for (auto it = markRe.globalMatch(gloss); it.hasNext() && !plainVerb;)
        plainVerb = it.next().captured(1).split(QLatin1Char('&')).contains(QLatin1String("v"));
    if (!plainVerb)
        return gloss;
    QString out;
    qsizetype from = 0;
    for (auto it = markRe.globalMatch(gloss); it.hasNext();) {
        const auto m = it.next();
        QStringList elements;
        for (QString e : m.captured(1).split(QLatin1Char('&'))) {
            if (e == QLatin1String("vt") || e == QLatin1String("vi"))
                e = QStringLiteral("v");
            if (!elements.contains(e))
                elements << e;
        }
        out += gloss.mid(from, m.capturedStart(1) - from) + elements.join(QLatin1Char('&'));
        from = m.capturedEnd(1);
    }
    return out + gloss.mid(from);
}

// A gloss tidied before it is fitted: a part of speech written twice in a
// row ("n. n. 半导体") once, no separator left dangling at the end.
QString tidyGloss(const QString &gloss)
{
    static const QRegularExpression repeatedPos(
        QStringLiteral("(?<![A-Za-z])([A-Za-z]+(?:&[A-Za-z]+)*\\.)(?:\\s+\\1)+(?=\\s)"));
    static const QRegularExpression trailing(QStringLiteral("[\\s，,；;、]+$"));
    return unifiedVerbMarks(QString(gloss).replace(repeatedPos, QStringLiteral("\\1")).remove(trailing));
}

QString firstMeaning(const QString &gloss, const QString &english, const QString &pos, QString *mark)
{
    const QList<Sense> all = senses(tidyGloss(repairMarks(gbkEquivalents(gloss).simplified())), english);
    for (const Sense &s : all) {
        if (family(s.pos) != pos)
            continue;
        for (const Meaning &m : s.meanings) {
            if (m.marked)
                continue;
            if (mark)
                *mark = s.pos;
            return m.plain;
        }
    }
    return {};
}

bool shareCharacter(const QString &a, const QString &b)
{
    return std::any_of(a.cbegin(), a.cend(), [&](QChar c) { return isHan(c) && b.contains(c); });
}

QStringList partsOfSpeech(const QString &gloss, const QString &english)
{
    QList<Sense> all = senses(tidyGloss(repairMarks(gbkEquivalents(gloss).simplified())), english);
    order(&all, QString());
    QStringList out;
    for (const Sense &s : all)
        if (!out.contains(family(s.pos)))
            out << family(s.pos);
    return out;
}

namespace {

// The senses ordered and fitted into the field.
ChineseResult fit(const QString &g, QList<Sense> all, const ChineseOptions &options)
{
    ChineseResult r;
    const QString listFirst = family(all.first().pos); // the part of speech the list puts first
    order(&all, options.mainPos);
    // A side part of speech given only as another word's inflected form
    // ("v. 离开（leave的过去式）") goes.
    if (all.size() > 1)
        all.erase(std::remove_if(all.begin() + 1, all.end(), [](const Sense &s) { return s.inflected; }), all.end());
    auto done = [&](const QString &text) {
        r.text = text;
        r.shortened = text != g;
        return r;
    };

    // The whole gloss when it fits.
    QList<QStringList> chosen(all.size());
    for (int i = 0; i < all.size(); ++i)
        for (const Meaning &m : all[i].meanings)
            chosen[i] << m.full;
    if (fits(render(all, chosen)))
        return done(render(all, chosen));

    // Each part of speech's first meaning, as short as it may be cut, so that
    // every part of speech gets room; a meaning that does not fit is skipped.
    // The first sense's first meaning may drop its part of speech when
    // nothing else would show it.
    chosen = QList<QStringList>(all.size());
    QList<QList<int>> used(all.size()); // meaning indexes taken
    QList<int> next(all.size(), 0);     // first meaning not yet tried
    QSet<QString> shown;
    auto tryAdd = [&](int si, const QString &form) {
        if (shown.contains(form))
            return false;
        QList<QStringList> trial = chosen;
        trial[si] << form;
        if (!fits(render(all, trial)))
            return false;
        chosen = trial;
        shown.insert(form);
        return true;
    };
    // The main part of speech may show a later meaning when its first does
    // not fit; another part of speech shows its first meaning or waits, and
    // one whose first meaning is field-labelled waits too ("repent … adj.
    // [植]匍匐生根的" is another word's).
    static const QRegularExpression label(QStringLiteral("^\\s*(\\[[^\\[\\]]*\\]|【[^【】]*】)"));
    // A side part of speech that no other list gives waits too, in a gloss
    // of the dictionary several lists share (its order of senses is poor).
    auto minor = [&](const Sense &sense) {
        return options.sharedGloss && !options.othersPos.isEmpty() && !options.othersPos.contains(family(sense.pos)) &&
               family(sense.pos) != listFirst;
    };
    for (int si = 0; si < all.size(); ++si) {
        const Sense &sense = all[si];
        if (si > 0 && (label.match(sense.meanings.first().raw).hasMatch() || minor(sense)))
            continue;
        int tried = 0; // meanings tried that are not shown already
        for (int mi = 0; mi < sense.meanings.size() && chosen[si].isEmpty() && (si == 0 || tried == 0); ++mi) {
            if (shown.contains(sense.meanings[mi].plain))
                continue;
            ++tried;
            next[si] = mi + 1;
            QStringList forms = shortForms(sense.meanings[mi].plain);
            // Shortest head first: the near-synonyms come back below.
            std::stable_sort(forms.begin(), forms.end(),
                             [](const QString &a, const QString &b) { return gbk::length(a) < gbk::length(b); });
            for (const QString &form : forms) {
                if (tryAdd(si, form)) {
                    used[si] << mi;
                    break;
                }
            }
            if (chosen[si].isEmpty() && si == 0 && mi == 0 && !sense.pos.isEmpty()) {
                for (const QString &form : QStringList{sense.meanings[0].full} + shortForms(sense.meanings[0].plain)) {
                    if (hasChinese(form) && fits(form))
                        return done(form);
                }
            }
        }
    }
    if (std::all_of(chosen.cbegin(), chosen.cend(), [](const QStringList &c) { return c.isEmpty(); })) {
        r.problem = gbk::representable(g) ? QStringLiteral("释义中没有能放进 %1 字节的意思").arg(FieldBytes)
                                          : QStringLiteral("释义含有 GBK 无法表示的字符");
        return r;
    }

    // The first meanings back to their full length where they fit.
    for (int si = 0; si < all.size(); ++si) {
        if (used[si].isEmpty())
            continue;
        const QString plain = all[si].meanings[used[si].first()].plain;
        for (const QString &form : shortForms(plain)) {
            if (form == chosen[si].first())
                break;
            QList<QStringList> trial = chosen;
            trial[si][0] = form;
            if (gbk::length(form) > gbk::length(chosen[si].first()) && plain.startsWith(form) &&
                fits(render(all, trial))) {
                shown.remove(chosen[si].first());
                shown.insert(form);
                chosen = trial;
                break;
            }
        }
    }

    // Then the further meanings, a round at a time across the parts of
    // speech; one that does not fit is skipped.
    for (bool more = true; more;) {
        more = false;
        for (int si = 0; si < all.size(); ++si) {
            if (chosen[si].isEmpty() || next[si] >= all[si].meanings.size())
                continue;
            const int mi = next[si]++;
            more = true;
            if (tryAdd(si, all[si].meanings[mi].plain))
                used[si] << mi;
        }
    }

    // A part of speech that waited shows its first meaning where it fits.
    for (int si = 1; si < all.size(); ++si) {
        if (!chosen[si].isEmpty())
            continue;
        QStringList forms = shortForms(all[si].meanings.first().plain);
        std::stable_sort(forms.begin(), forms.end(),
                         [](const QString &a, const QString &b) { return gbk::length(a) < gbk::length(b); });
        for (const QString &form : forms) {
            if (tryAdd(si, form)) {
                used[si] << 0;
                break;
            }
        }
    }

    // A further meaning that was skipped is shortened rather than dropped
    // (cut after a near-synonym, or a later near-synonym alone) where the
    // room left holds it, in the order the meanings come.
    for (int si = 0; si < all.size(); ++si) {
        if (chosen[si].isEmpty())
            continue;
        for (int mi = 1; mi < all[si].meanings.size(); ++mi) {
            if (used[si].contains(mi))
                continue;
            for (const QString &form : shortForms(all[si].meanings[mi].plain).mid(1)) {
                if (tryAdd(si, form)) {
                    used[si] << mi;
                    break;
                }
            }
        }
    }

    // Notes that explain a meaning ("（门等）关上") where there is room.
    for (int si = 0; si < all.size(); ++si) {
        for (int k = 0; k < used[si].size(); ++k) {
            const Meaning &m = all[si].meanings[used[si][k]];
            if (m.full == m.plain || chosen[si][k] != m.plain)
                continue;
            QList<QStringList> trial = chosen;
            trial[si][k] = m.full;
            if (fits(render(all, trial)))
                chosen = trial;
        }
    }
    return done(render(all, chosen));
}

} // namespace

ChineseResult convertChinese(const QString &gloss, const ChineseOptions &options)
{
    ChineseResult r;
    const QString g = tidyGloss(repairMarks(gbkEquivalents(gloss).simplified()));
    if (g.isEmpty()) {
        r.problem = QStringLiteral("没有中文释义");
        return r;
    }
    if (!hasChinese(g)) {
        r.problem = QStringLiteral("释义“%1”中没有汉字").arg(g);
        return r;
    }
    const QList<Sense> all = senses(g, options.english);
    if (all.isEmpty()) {
        r.problem = QStringLiteral("释义“%1”中只有人名、缩写或注释").arg(g);
        return r;
    }
    // A list that gives only a special sense ("deal v. 买卖毒品") shows the
    // main meaning the other lists agree on first, and its own after it
    // where it fits (the main meaning cut to its first near-synonym if need
    // be); where its own would not show, it keeps its own. Not in a gloss
    // without marks.
    const bool marked = std::any_of(all.cbegin(), all.cend(), [](const Sense &s) { return !s.pos.isEmpty(); });
    const bool unlike = std::none_of(all.cbegin(), all.cend(), [&](const Sense &s) {
        return std::any_of(s.meanings.cbegin(), s.meanings.cend(),
                           [&](const Meaning &m) { return shareCharacter(m.plain, options.leadMeaning); });
    });
    if (!options.leadMeaning.isEmpty() && marked && unlike) {
        const QString own = splitOutside(all.first().meanings.first().plain, QStringLiteral("，,")).value(0);
        for (const QString &lead :
             {options.leadMeaning, splitOutside(options.leadMeaning, QStringLiteral("，,")).value(0)}) {
            Meaning m;
            m.raw = m.source = m.full = m.plain = lead;
            QList<Sense> with = all;
            auto it = std::find_if(with.begin(), with.end(),
                                   [&](const Sense &s) { return family(s.pos) == family(options.leadPos); });
            if (it != with.end())
                it->meanings.prepend(m);
            else
                with.prepend({options.leadPos, {m}});
            const ChineseResult led = fit(g, with, options);
            if (led.text.contains(own))
                return led;
        }
    }
    return fit(g, all, options);
}

QString unmarkedMeaning(const QString &meaning)
{
    static const QRegularExpression markRe(QStringLiteral("(?:^|\\s)[A-Za-z]+(?:&[A-Za-z]+)*\\.(?=\\s|$)"));
    QStringList out;
    for (const QString &part : meaning.split(markRe, Qt::SkipEmptyParts))
        for (const QString &one : splitOutside(part.trimmed(), QStringLiteral("；;")))
            if (!out.contains(one))
                out << one;
    return out.join(QStringLiteral("；"));
}

QStringList meaningFindings(const QString &meaning)
{
    QStringList out;
    static const QRegularExpression markRe(QStringLiteral("(?:^|(?<=\\s))([A-Za-z]+(?:&[A-Za-z]+)*)\\.(?=\\s|$)"));
    // Part-of-speech marks: where they stand, and what each sense holds.
    struct Part
    {
        QString mark;
        QString text;
    };
    QList<Part> parts;
    QList<std::pair<qsizetype, qsizetype>> markSpans;
    qsizetype from = 0;
    QString mark;
    for (auto it = markRe.globalMatch(meaning); it.hasNext();) {
        const auto m = it.next();
        parts.append({mark, meaning.mid(from, m.capturedStart() - from).trimmed()});
        markSpans.append({m.capturedStart(), m.capturedEnd()});
        mark = m.captured(1);
        from = m.capturedEnd();
    }
    parts.append({mark, meaning.mid(from).trimmed()});
    if (parts.first().text.isEmpty())
        parts.removeFirst();

    QSet<QString> marks;
    static const QSet<QString> houseElements{"n",    "v",    "vt",  "vi",  "adj", "adv", "prep",
                                             "pron", "conj", "art", "aux", "num", "int", "abbr"};
    for (int i = 0; i < parts.size(); ++i) {
        const Part &p = parts[i];
        if (!p.mark.isEmpty()) {
            const QStringList elements = p.mark.split(QLatin1Char('&'));
            if (QSet<QString>(elements.cbegin(), elements.cend()).size() != elements.size())
                out << QStringLiteral("词性“%1.”中有重复的部分").arg(p.mark);
            else if (std::any_of(elements.cbegin(), elements.cend(),
                                 [](const QString &e) { return !houseElements.contains(e); }) ||
                     (elements.contains(QLatin1String("v")) &&
                      (elements.contains(QLatin1String("vt")) || elements.contains(QLatin1String("vi")))))
                out << QStringLiteral("词性“%1.”不是规范写法").arg(p.mark);
            if (marks.contains(p.mark))
                out << QStringLiteral("词性“%1.”出现两次").arg(p.mark);
            marks.insert(p.mark);
        }
        if (p.text.isEmpty()) {
            out << QStringLiteral("词性“%1.”后面没有意思").arg(p.mark);
            continue;
        }
        static const QRegularExpression leading(QStringLiteral("^[，,、；;：:]|[，,、；;：:]$"));
        if (leading.match(p.text).hasMatch())
            out << QStringLiteral("“%1”以分隔符开头或结尾").arg(p.text);
        QSet<QString> seen, synonyms;
        for (const QString &one : splitOutside(p.text, QStringLiteral("；;"))) {
            const QString plain = withoutNotes(one);
            if (!hasChinese(plain))
                out << QStringLiteral("意思“%1”只有注释，没有汉字").arg(one);
            else if (isNameNote(one))
                out << QStringLiteral("意思“%1”只是人名注释").arg(one);
            if (seen.contains(plain)) {
                out << QStringLiteral("意思“%1”在同一词性下出现两次").arg(one);
            } else {
                for (const QString &piece : splitOutside(one, QStringLiteral("，"))) {
                    const QString key = withoutNotes(piece);
                    if (hasChinese(key) && synonyms.contains(key))
                        out << QStringLiteral("近义词“%1”在同一词性下出现两次").arg(key);
                    synonyms.insert(key);
                }
            }
            seen.insert(plain);
        }
    }
    // One text under two marks, and a verb under v. and under vt. or vi.
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            if (!parts[i].mark.isEmpty() && !parts[j].mark.isEmpty() && !parts[i].text.isEmpty() &&
                parts[i].text == parts[j].text)
                out << QStringLiteral("词性“%1.”与“%2.”的意思相同，应合为“%1&%2.”").arg(parts[i].mark, parts[j].mark);
    QSet<QString> elements;
    for (const Part &p : parts)
        for (const QString &e : p.mark.split(QLatin1Char('&')))
            elements.insert(e);
    if (elements.contains(QLatin1String("v")) &&
        (elements.contains(QLatin1String("vt")) || elements.contains(QLatin1String("vi"))) &&
        std::none_of(parts.cbegin(), parts.cend(), [](const Part &p) {
            const QStringList e = p.mark.split(QLatin1Char('&'));
            return e.contains(QLatin1String("v")) &&
                   (e.contains(QLatin1String("vt")) || e.contains(QLatin1String("vi")));
        }))
        out << QStringLiteral("动词既标作 v. 又标作 vt. 或 vi.，应都写作 v.");

    // Latin letters outside the marks: a lettered term (X光, 卡拉OK, T-恤,
    // v形, 字母A) is fine; a part of speech glued to a meaning or an English
    // word is not.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    for (auto it = latin.globalMatch(meaning); it.hasNext();) {
        const auto m = it.next();
        const qsizetype at = m.capturedStart(), end = m.capturedEnd();
        if (std::any_of(markSpans.cbegin(), markSpans.cend(),
                        [&](const auto &span) { return at >= span.first && end <= span.second; }))
            continue;
        const QString word = m.captured(0);
        const QChar before = at > 0 ? meaning.at(at - 1) : QChar();
        const QChar after = end < meaning.size() ? meaning.at(end) : QChar();
        const QChar afterHyphen = after == QLatin1Char('-') && end + 1 < meaning.size() ? meaning.at(end + 1) : QChar();
        const bool capitals = word == word.toUpper() && word.size() <= 4;
        const bool lettered = (capitals && (isHan(before) || isHan(after) || isHan(afterHyphen))) ||
                              (word.size() == 1 && (after == QChar(0x5F62) || after == QChar(0x5B57))) ||
                              (word.size() == 1 && meaning.mid(0, at).endsWith(QStringLiteral("字母")));
        if (lettered)
            continue;
        out << (isPosWord(word.toLower()) ? QStringLiteral("意思中夹着词性“%1”").arg(word)
                                          : QStringLiteral("意思中夹着英文“%1”").arg(word));
    }

    // Brackets and quotation marks in pairs, in order.
    static const QList<std::pair<QChar, QChar>> pairs{
        {QLatin1Char('('), QLatin1Char(')')}, {QChar(0xFF08), QChar(0xFF09)}, {QLatin1Char('['), QLatin1Char(']')},
        {QChar(0x3010), QChar(0x3011)},       {QChar(0x3014), QChar(0x3015)}, {QLatin1Char('<'), QLatin1Char('>')},
        {QChar(0x300A), QChar(0x300B)},       {QChar(0x201C), QChar(0x201D)}, {QChar(0x2018), QChar(0x2019)},
        {QChar(0x3008), QChar(0x3009)}};
    for (const auto &[open, close] : pairs) {
        int depth = 0;
        bool bad = false;
        for (const QChar c : meaning) {
            if (c == open)
                ++depth;
            else if (c == close && --depth < 0)
                bad = true;
        }
        if (bad || depth != 0)
            out << QStringLiteral("“%1%2”不成对").arg(open, close);
    }
    return out;
}

QString rulesText()
{
    return QStringLiteral(
        "转换规则（每个字段最多 20 个 GBK 字节）：\n"
        "  英文：去掉首尾空格，连续空格并成一个；GBK 无法表示的带调字母去掉附加符号\n"
        "        （façade → facade）；超过 20 字节或为空的词条报告后跳过；同一词库中\n"
        "        重复的英文（区分大小写）只保留第一个。\n"
        "  音标：取 uk 列；uk 为空、无法转换或是美音时取同词在别处的英音，再取短语各词\n"
        "        的音标，都没有时（--machine-phonetics）取 eSpeak NG 的英式英语音标，最后才\n"
        "        取不像美音的 us 列；虚词（a、the、to、at、of 等）一律用强读式；\n"
        "        列名为 phonetic 时按现成的\n"
        "        音标代码收下（可见 ASCII 字符，无空格，最多 20 个）。IPA 对照：\n"
        "          ɑ→1  ʌ→2  ə→3  ɛ→4  æ→5  ɔ→6  ʃ→7  ð→8  ŋ→9  θ→0  ʒ→=\n"
        "          ɒ→6  ɜ→3  ǝ→3  ε→4  ɚ→3r  ɝ→3:r  ʤ→d=  ʧ→t7\n"
        "          ɪ→i  ʊ→u  ɡ→g  ɹ→r  ʳ→r  ː→:  ˈ ‘ ’ '→'  ˌ 及词中的 ,→;（显示为“,”）\n"
        "          a–z 原样保留；音节分隔点 . 去掉；\n"
        "          短语中词与词之间的空格→-（空格会结束音标）。\n"
        "        只取第一种读法（以 ; ； ， / 或“, ”“,-”分隔）；[ ] 与 / / 外框去掉；\n"
        "        括号中的说明（for v.、also 等）去掉；括号中的可省读音（如 (ə)）照读，\n"
        "        去掉括号，太长时省去，再省去次重音；词尾的连读 (r) 省去。只给出部分读音\n"
        "        （以 - 开头或结尾）、含有无法转换的字符或仍超过 20 个字符时音标留空（不改用\n"
        "        美音），绝不截断。\n"
        "        没有音标的单词取同一个词在词表（或 --lexicon 词表）中别处的音标（先按\n"
        "        原样，再按小写查找；全大写的缩写只按原样）；没有音标的短语，若每个\n"
        "        单词都有音标，就用 - 连起各词的音标。英式音标的另一种写法改成常见写法：\n"
        "        ʌɪ→aɪ，ɛ→e，ɛː 与 ɛə→eə，单独的 a→æ，aː→ɑː。\n"
        "  中文：先修整释义：粘连的词性补上点和空格（汽化vt煮沸 → 汽化 vt. 煮沸）；词性一律\n"
        "        写成规范形式（a、ad 即 adj.、adv.，组合词性中也一样：a&n. → adj&n.；vt&v.\n"
        "        即 v.；vbl. 即 n.）；组合词性下各意思词性不同时分开（a&n. 纺织的，纺织品 →\n"
        "        adj. 纺织的 n. 纺织品）；悬空、重复或为空的词性去掉，(1)(2) 编号的义项分开；\n"
        "        同一词性只出现一次；去掉人名注释（(Borrow)人名、（英、保）阿盖恩）、同形的\n"
        "        其他事物（国家域名；不是第一个意思的货币单位）、同形缩写的 abbr. 义项（单词\n"
        "        本身是大写缩写时保留）、英文互见和注释（=surpass、+on、-dived、(pl)、（等于\n"
        "        humor））、只有注释的意思和重复的意思，以及同一词性下已出现过的近义词（拉，拖；拉，\n"
        "        拉力 → 拉，拖；拉力）；有 v. 的释义中 vt.、vi. 都写作 v.（v. 沸腾 vt. 煮沸 →\n"
        "        v. 沸腾；煮沸）；几个词性的意思完全相同时只写一次，词性合并（v. 耸肩 n. 耸肩 →\n"
        "        v&n. 耸肩）；补回丢失的省略号（就而论 → 就…而论）；\n"
        "        近义词之间的英文逗号改为全角逗号；只作为别的词的屈折形式出现的次要词性\n"
        "        （v. 离开（leave的过去式））去掉。整条修整后的释义放得下就全部保留（去掉 [医] 等\n"
        "        领域标注和 <法> 等来源注释）。否则主要词性在前：收有这个词的各词表多数排在\n"
        "        第一的词性（每种不同的释义一票；票数相同时介词、代词等虚词优先，其次名词，\n"
        "        再次动词）；<古>、[废语]、（美俚）等罕用义和大写词的意思（[M-]水星）排在普通\n"
        "        意思之后。先放每个词性的第一个意思（必要时只取第一个近义词；主要词性放不下\n"
        "        时可取后面的意思，其他词性只取第一个未出现过的意思；以领域标注开头、放不下、\n"
        "        或在几个词表共用的释义中其他词表都没有且本词表不排第一的词性等到最后再试），\n"
        "        再给它们补回\n"
        "        近义词，然后各词性轮流补充后面的意思（放不下的意思再试缩短到某个近义词），\n"
        "        最后在放得下时补回解释性的括号注释\n"
        "        （（门等）关上）。放不下的意思跳过，不就此停止；第一个意思带词性放不下时才\n"
        "        单独不带词性保留。只在意思或近义词之间截断，从不截断汉字；没有汉字的意思\n"
        "        （如“n. /”）不算。GBK 无法表示的字符换成相近的字符（⋯→…）。一个意思也放\n"
        "        不下时取同一个词在\n"
        "        --lexicon 词表中的释义；仍然没有的词条报告后跳过。词表只给出一个特殊意思\n"
        "        （deal v. 买卖毒品）时，先放其他词表多数认同的主要意思（必要时只取第一个近义词），\n"
        "        再放本词表的意思；本词表的意思放不下时保留原样；不带词性的词表不这样做。\n");
}

} // namespace wordconvert
