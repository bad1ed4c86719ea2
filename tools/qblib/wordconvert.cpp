#include "wordconvert.h"

#include "data/fixedtext.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace wordconvert {

namespace {

bool fits(const QString &text)
{
    return gbk::representable(text) && gbk::length(text) <= FieldBytes;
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
        {QChar(0x02C8), QStringLiteral("'")},   // ˈ primary stress
        {QChar(0x2018), QStringLiteral("'")},   // ‘
        {QChar(0x2019), QStringLiteral("'")},   // ’
        {QLatin1Char('\''), QStringLiteral("'")},
        {QChar(0x02CC), QStringLiteral(";")},   // ˌ secondary stress, shown as a low ","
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
    if (code.size() > FieldBytes) {
        r.note = QStringLiteral("音标“%1”转换后有 %2 个字符，超过 %3 个").arg(first).arg(code.size()).arg(FieldBytes);
        return r;
    }
    r.code = code;
    return r;
}

PhoneticResult convertPhonetic(const QString &uk, const QString &us)
{
    PhoneticResult r;
    QString ukNote;
    if (!uk.trimmed().isEmpty()) {
        r = convertIpa(uk);
        if (!r.code.isEmpty())
            return r;
        ukNote = r.note;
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

namespace {

struct Sense
{
    QString pos;            // "n.", "vt&vi." or empty
    QStringList meanings;
};

// Round, square, lenticular and tortoise-shell brackets, and the angle
// brackets of origin notes ("<法>").
bool isOpen(QChar c)
{
    return c == QLatin1Char('(') || c == QChar(0xFF08) || c == QLatin1Char('[') || c == QChar(0x3010) ||
           c == QChar(0x3014) || c == QLatin1Char('<') || c == QChar(0xFF1C);
}
bool isClose(QChar c)
{
    return c == QLatin1Char(')') || c == QChar(0xFF09) || c == QLatin1Char(']') || c == QChar(0x3011) ||
           c == QChar(0x3015) || c == QLatin1Char('>') || c == QChar(0xFF1E);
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
        "\\([^()]*\\)|（[^（）]*）|\\[[^\\[\\]]*\\]|【[^【】]*】|〔[^〔〕]*〕|<[^<>]*>|＜[^＜＞]*＞|\\s*=\\s*[A-Za-z][A-Za-z\\s'.-]*$"));
    return QString(meaning).remove(notes).trimmed();
}

QList<Sense> senses(const QString &gloss)
{
    static const QRegularExpression pos(QStringLiteral("(?:^|\\s)([A-Za-z]+(?:&[A-Za-z]+)*\\.)(?=\\s)"));
    QList<Sense> out;
    qsizetype textFrom = 0;
    QString currentPos;
    auto close = [&](qsizetype end) {
        const QString text = gloss.mid(textFrom, end - textFrom).trimmed();
        const QStringList meanings = splitOutside(text, QStringLiteral("；;"));
        if (!meanings.isEmpty())
            out.append({currentPos, meanings});
    };
    for (auto it = pos.globalMatch(gloss); it.hasNext();) {
        const auto m = it.next();
        close(m.capturedStart());
        currentPos = m.captured(1);
        textFrom = m.capturedEnd();
    }
    close(gloss.size());
    return out;
}

} // namespace

// A meaning for a Chinese reader has at least one Chinese character: "n. /"
// or "v. -dived" is none.
bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF))
            return true;
    }
    return false;
}

// A gloss tidied before it is fitted: a part of speech written twice in a
// row ("n. n. 半导体") once, no separator left dangling at the end.
QString tidyGloss(const QString &gloss)
{
    static const QRegularExpression repeatedPos(QStringLiteral("(?<![A-Za-z])([A-Za-z]+(?:&[A-Za-z]+)*\\.)(?:\\s+\\1)+(?=\\s)"));
    static const QRegularExpression trailing(QStringLiteral("[\\s，,；;、]+$"));
    return QString(gloss).replace(repeatedPos, QStringLiteral("\\1")).remove(trailing);
}

ChineseResult convertChinese(const QString &gloss)
{
    ChineseResult r;
    const QString g = tidyGloss(gbkEquivalents(gloss).simplified());
    if (g.isEmpty()) {
        r.problem = QStringLiteral("没有中文释义");
        return r;
    }
    if (!hasChinese(g)) {
        r.problem = QStringLiteral("释义“%1”中没有汉字").arg(g);
        return r;
    }
    if (fits(g)) {
        r.text = g;
        return r;
    }
    const QList<Sense> all = senses(g);
    for (int si = 0; si < all.size(); ++si) {
        const Sense &sense = all[si];
        for (int mi = 0; mi < sense.meanings.size(); ++mi) {
            const QString &m = sense.meanings[mi];
            const QString stripped = withoutNotes(m);
            const QStringList clauses = splitOutside(stripped, QStringLiteral("，,"));
            // Candidates in order of use: the whole meaning with its part of
            // speech (with, then without its notes), the meaning cut between
            // near-synonyms with its part of speech; only when no form with
            // the part of speech fits, the same without it.
            const QString pos = sense.pos.isEmpty() ? QString() : sense.pos + QLatin1Char(' ');
            struct Candidate
            {
                QString text;
                bool whole;
            };
            const QList<qsizetype> cuts = boundaries(stripped, QStringLiteral("，,"));
            QStringList heads;  // longest first
            for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
                heads << stripped.left(*it).trimmed();
            QList<Candidate> candidates{{pos + m, true}, {pos + stripped, true}};
            if (!pos.isEmpty()) {
                for (const QString &head : heads)
                    candidates << Candidate{pos + head, false};
                candidates << Candidate{m, false} << Candidate{stripped, false};
            }
            for (const QString &head : heads)
                candidates << Candidate{head, false};
            for (const QString &c : clauses.mid(1))
                candidates << Candidate{c, false};
            for (const Candidate &candidate : candidates) {
                QString text = candidate.text;
                if (!hasChinese(text) || !fits(text))
                    continue;
                // More meanings while they fit, but only after a whole one
                // shown with its part of speech (or a gloss without any).
                if (candidate.whole) {
                    for (int mj = mi + 1; mj < sense.meanings.size(); ++mj) {
                        const QString more = withoutNotes(sense.meanings[mj]);
                        if (more.isEmpty() || !fits(text + QStringLiteral("；") + more))
                            break;
                        text += QStringLiteral("；") + more;
                    }
                    for (int sj = si + 1; sj < all.size(); ++sj) {
                        const QString more = withoutNotes(all[sj].meanings.first());
                        const QString add = QLatin1Char(' ') + all[sj].pos + QLatin1Char(' ') + more;
                        if (all[sj].pos.isEmpty() || more.isEmpty() || !fits(text + add))
                            break;
                        text += add;
                    }
                }
                r.text = text;
                r.shortened = text != g;
                return r;
            }
        }
    }
    r.problem = gbk::representable(g) ? QStringLiteral("释义中没有能放进 %1 字节的意思").arg(FieldBytes)
                                      : QStringLiteral("释义含有 GBK 无法表示的字符");
    return r;
}

QString rulesText()
{
    return QStringLiteral(
        "转换规则（每个字段最多 20 个 GBK 字节）：\n"
        "  英文：去掉首尾空格，连续空格并成一个；GBK 无法表示的带调字母去掉附加符号\n"
        "        （façade → facade）；超过 20 字节或为空的词条报告后跳过；同一词库中\n"
        "        重复的英文（区分大小写）只保留第一个。\n"
        "  音标：取 uk 列，uk 为空或无法转换时取 us 列；列名为 phonetic 时按现成的\n"
        "        音标代码收下（可见 ASCII 字符，无空格，最多 20 个）。IPA 对照：\n"
        "          ɑ→1  ʌ→2  ə→3  ɛ→4  æ→5  ɔ→6  ʃ→7  ð→8  ŋ→9  θ→0  ʒ→=\n"
        "          ɒ→6  ɜ→3  ǝ→3  ε→4  ɚ→3r  ɝ→3:r  ʤ→d=  ʧ→t7\n"
        "          ɪ→i  ʊ→u  ɡ→g  ɹ→r  ʳ→r  ː→:  ˈ ‘ ’ '→'  ˌ 及词中的 ,→;（显示为“,”）\n"
        "          a–z 原样保留；音节分隔点 . 去掉；\n"
        "          短语中词与词之间的空格→-（空格会结束音标）。\n"
        "        只取第一种读法（以 ; ； ， / 或“, ”“,-”分隔）；[ ] 与 / / 外框去掉；\n"
        "        括号中的说明（for v.、also 等）去掉；括号中的可省读音（如 (ə)）照读，\n"
        "        去掉括号，太长时省去；词尾的连读 (r) 省去。只给出部分读音（以 - 开头\n"
        "        或结尾）、含有无法转换的字符或超过 20 个字符时音标留空，绝不截断。\n"
        "        没有音标的单词取同一个词在词表（或 --lexicon 词表）中别处的音标（先按\n"
        "        原样，再按小写查找；全大写的缩写只按原样）；没有音标的短语，若每个\n"
        "        单词都有音标，就用 - 连起各词的音标。\n"
        "  中文：整条释义放得下就全部保留（连写的相同词性只留一个，去掉末尾的分隔符）；\n"
        "        否则取第一个放得下的意思，尽量带上词性前缀：依次试整个意思（如\n"
        "        “v. 取消，撤销”）、去掉括号注释（[医]、（外科）、〔古代〕、<法>）和“=英文”\n"
        "        后的意思、在最后一个放得下的近义词（逗号）后截断；带词性都放不下时才\n"
        "        去掉词性再试一遍；之后按原顺序补充后面的意思，直到放不下。\n"
        "        只在意思之间截断，从不截断汉字；没有汉字的意思（如“n. /”）不算。\n"
        "        GBK 无法表示的字符换成相近的字符（⋯→…，带调字母去掉附加符号）。\n"
        "        一个意思也放不下时取同一个词在\n"
        "        --lexicon 词表中的释义；仍然没有的词条报告后跳过。\n");
}

} // namespace wordconvert
