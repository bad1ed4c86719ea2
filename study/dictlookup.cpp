/*
 * Answers the dictionary's lookups in two directions. From English, chooseDictionaryEntry settles
 * on an index entry, falling back to a near word with a notice, and dictionaryAnswer reads that
 * word from its book and checks it still matches. From Chinese, MeaningIndex::read builds a list
 * of distinct English words over all readable books, their distinct glosses, and each gloss cut
 * into senses held in one newline-separated string; search finds the text anywhere in that string
 * and ranks one best sense per word.
 */
#include "dictlookup.h"

#include "data/library.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <vector>

DictionaryAnswer dictionaryAnswer(const DictionaryIndex &index, qint32 i, const QString &folder,
                                  const QVector<BookEntry> &books, qint32 scrambleVariant)
{
    DictionaryAnswer a;
    // An index out of range is a plain miss: found stays false and only the not-found text is set.
    if (i < 0 || i >= index.size()) {
        a.chinese = DictionaryNotFoundText;
        return a;
    }
    const DictEntry entry = index.entry(i);
    const BookEntry *book = dictionaryBook(books, entry);
    const QString file = entry.File.rtrimmed();
    const QString title = book ? book->Title.text() : QString();
    // Found is set even when the book cannot give the word; the problem is then shown in the
    // source line.
    a.found = true;

    FileError error;
    QString problem;
    // Only a book of the catalogue is opened, whatever the entry names.
    const DictionaryWordRead read =
        book ? readDictionaryWord(folder, entry, scrambleVariant, &a.word, &error) : DictionaryWordRead::NotABook;
    switch (read) {
    case DictionaryWordRead::Read:
        // A book changed since the dictionary was made holds another word there.
        if (a.word.English != entry.English)
            problem = QStringLiteral("%1 已经改动，字典需要重新生成").arg(file);
        break;
    case DictionaryWordRead::BookUnreadable:
        problem = QStringLiteral("无法读取 %1：%2").arg(file, error.causeText());
        break;
    case DictionaryWordRead::NoSuchRecord:
        problem = QStringLiteral("%1 中没有这个词，字典需要重新生成").arg(file);
        break;
    case DictionaryWordRead::NotABook:
        problem = QStringLiteral("词库目录中没有这本书，字典需要重新生成");
        break;
    }
    if (!problem.isEmpty()) {
        // The English is known from the index; the rest is not.
        a.word = WordRecord();
        a.word.English = entry.English;
        a.source = DictionarySourceLabel + QStringLiteral("%1（%2）").arg(book ? title.trimmed() : file, problem);
    } else {
        a.source = DictionarySourceLabel + title;
    }
    a.english = a.word.English.text();
    a.chinese = a.word.Chinese.text();
    a.spoken = a.word.English.trimmed();
    return a;
}

DictionaryChoice chooseDictionaryEntry(const DictionaryIndex &index, const QString &typed)
{
    DictionaryChoice choice;
    // A typed word that the index finds is taken as it is, with no notice.
    choice.entry = index.find(typed);
    if (choice.entry >= 0)
        return choice;
    const QString word = typed.trimmed();
    if (word.isEmpty())
        return choice;
    // In the order of the words with letter case ignored the word itself,
    // whatever its case, comes before every longer word that begins with it.
    // Of words that differ only in case the one in small letters is the
    // common word (apple rather than Apple).
    const QVector<qint32> candidates = index.startingWith(word, 16);
    if (candidates.isEmpty())
        return choice;
    // For example, typing APPLE with candidates Apple, apple, applet: the first is Apple, apple
    // equals it ignoring case and is all in small letters, so apple is shown; applet, the first to
    // differ beyond case, would end the loop.
    const QString first = index.entry(candidates.first()).English.rtrimmed();
    choice.entry = candidates.first();
    for (qint32 i : candidates) {
        const QString english = index.entry(i).English.rtrimmed();
        if (english.compare(first, Qt::CaseInsensitive) != 0)
            break;
        if (english == english.toLower()) {
            choice.entry = i;
            break;
        }
    }
    choice.notice = QStringLiteral("未找到 %1，显示 %2").arg(typed, index.entry(choice.entry).English.rtrimmed());
    return choice;
}

// True when any character is in the Han script, so a query of letters with a single Chinese
// character counts as Chinese.
bool isChineseQuery(const QString &text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

namespace {

bool opensNote(QChar c)
{
    return c == u'（' || c == u'(' || c == u'【' || c == u'[' || c == u'<' || c == u'《' || c == u'〈';
}

bool closesNote(QChar c)
{
    return c == u'）' || c == u')' || c == u'】' || c == u']' || c == u'>' || c == u'》' || c == u'〉';
}

bool separatesSenses(QChar c)
{
    return c.isSpace() || c == u'；' || c == u';' || c == u'，' || c == u',' || c == u'、' || c == u'/';
}

// The senses of a gloss: its meanings and near-synonyms, without the
// part-of-speech marks (n., adj&n.) and anything else written only in ASCII.
// A separator inside a note in brackets does not part the sense.
QStringList sensesOf(const QString &gloss)
{
    QStringList senses;
    QString current;
    int depth = 0;
    // A part is kept only if some character lies outside ASCII: from n. 苹果；苹果树 the n. is dropped,
    // leaving 苹果 and 苹果树.
    auto finish = [&] {
        for (QChar c : std::as_const(current))
            if (c.unicode() > 0x7f) {
                senses.append(current);
                break;
            }
        current.clear();
    };
    for (QChar c : gloss) {
        if (opensNote(c))
            ++depth;
        else if (closesNote(c) && depth > 0)
            --depth;
        // Only at depth 0 does a separator end a sense, so （门，窗）关上 stays whole; a closing bracket
        // with no opener leaves the depth as it is.
        if (depth == 0 && separatesSenses(c))
            finish();
        else
            current.append(c);
    }
    finish();
    return senses;
}

// A sense without its notes in brackets: （门等）关上 is 关上.
QString coreOf(QStringView sense)
{
    QString core;
    int depth = 0;
    for (QChar c : sense) {
        if (opensNote(c))
            ++depth;
        else if (closesNote(c) && depth > 0)
            --depth;
        else if (depth == 0)
            core.append(c);
    }
    return core;
}

} // namespace

void MeaningIndex::read(const QString &folder, const QVector<BookEntry> &books, qint32 scrambleVariant,
                        QStringList *unread)
{
    *this = MeaningIndex();
    // The index is reset and marked loaded even when no book can be read.
    m_loaded = true;
    const Text20 none(QStringLiteral("none"));
    const QDir dir(folder);
    QHash<QString, qint32> wordOf;
    QVector<QVector<qint32>> glossesOf; // of each word, its glosses so far
    QVector<int> lastBook;
    for (int b = 0; b < books.size(); ++b) {
        if (books[b].FileName == none)
            continue;
        const QString name = books[b].FileName.rtrimmed();
        LibraryFile library;
        if (!readLibraryFile(dir.filePath(name), &library)) {
            if (unread)
                unread->append(name);
            continue;
        }
        for (const WordRecord &record : std::as_const(library.words)) {
            const WordRecord w = UnscrambleWord(record, scrambleVariant);
            const QString english = w.English.trimmed();
            if (english.isEmpty())
                continue;
            auto it = wordOf.constFind(english);
            if (it == wordOf.constEnd()) {
                it = wordOf.insert(english, qint32(m_english.size()));
                m_english.append(english);
                m_books.append(0);
                lastBook.append(-1);
                glossesOf.append(QVector<qint32>());
            }
            const qint32 id = *it;
            // Books are read in turn, so remembering the last book that counted a word makes
            // m_books the number of distinct books holding it, not the number of its records.
            if (lastBook[id] != b) {
                lastBook[id] = b;
                ++m_books[id];
            }
            const QString gloss = w.Chinese.trimmed();
            // Each distinct gloss of a word is stored once; an empty gloss gives no senses.
            if (gloss.isEmpty() || std::any_of(glossesOf[id].cbegin(), glossesOf[id].cend(),
                                               [&](qint32 g) { return m_glosses[g] == gloss; }))
                continue;
            const qint32 glossId = qint32(m_glosses.size());
            glossesOf[id].append(glossId);
            m_glosses.append(gloss);
            const QStringList senses = sensesOf(gloss);
            for (qsizetype s = 0; s < senses.size(); ++s) {
                // Each sense records where it starts in m_senses, its word, its place in the gloss
                // (capped to fit qint16) and its gloss, then is appended with a newline to end it.
                m_senseStart.append(qint32(m_senses.size()));
                m_senseWord.append(id);
                m_senseOrder.append(qint16(qMin<qsizetype>(s, 0x7fff)));
                m_senseGloss.append(glossId);
                m_senses += senses[s];
                m_senses += u'\n';
            }
        }
    }
}

QVector<MeaningMatch> MeaningIndex::search(const QString &text, int max) const
{
    QVector<MeaningMatch> found;
    const QString wanted = text.trimmed();
    // A newline could only match across two senses, so such a text finds nothing, as do an empty
    // text and a max of 0 or less.
    if (wanted.isEmpty() || max <= 0 || wanted.contains(u'\n'))
        return found;

    struct Rank
    {
        int tier = 0;  // 0 the sense is the text, 1 it begins with it, 2 it holds it
        int extra = 0; // characters of the sense beyond the text
        int order = 0; // the sense's place in its gloss
        int books = 0; // how many books hold the word
        qint32 word = 0;
        qint32 sense = 0;
    };
    auto before = [this](const Rank &a, const Rank &b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        if (a.extra != b.extra)
            return a.extra < b.extra;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.books != b.books)
            return a.books > b.books;
        const QString &x = m_english[a.word];
        const QString &y = m_english[b.word];
        if (x.size() != y.size())
            return x.size() < y.size();
        return x < y;
    };

    QHash<qint32, Rank> best; // by word
    for (qsizetype at = m_senses.indexOf(wanted); at >= 0; at = m_senses.indexOf(wanted, at + 1)) {
        // The last start at or before the match marks the sense that holds it, found by a binary
        // search over the ascending starts.
        const qint32 sense =
            qint32(std::upper_bound(m_senseStart.begin(), m_senseStart.end(), qint32(at)) - m_senseStart.begin() - 1);
        const qint32 start = m_senseStart[sense];
        // The end is the position of the sense's own newline, taken from the next start or, for
        // the last sense, the string's final character, so the slice leaves the newline out.
        const qint32 end = sense + 1 < m_senseStart.size() ? m_senseStart[sense + 1] - 1 : qint32(m_senses.size()) - 1;
        const QString core = coreOf(QStringView(m_senses).mid(start, end - start));
        Rank r;
        // Searching 关 in 关上 gives tier 1 and extra 1; in （门）关 the core is 关, so tier 0.
        r.tier = core == wanted ? 0 : core.startsWith(wanted) ? 1 : 2;
        r.extra = int(qMax<qsizetype>(0, core.size() - wanted.size()));
        r.order = m_senseOrder[sense];
        r.word = m_senseWord[sense];
        r.books = m_books[r.word];
        r.sense = sense;
        // Only the best-ranked sense of each word is kept, so a word appears once however many of
        // its senses match.
        auto it = best.find(r.word);
        if (it == best.end())
            best.insert(r.word, r);
        else if (before(r, *it))
            *it = r;
    }
    std::vector<Rank> ranks(best.cbegin(), best.cend());
    const size_t n = qMin(ranks.size(), size_t(max));
    // Only the first max ranks are put in order: by tier, then fewer extra characters, earlier
    // sense, more books, shorter English, and finally spelling.
    std::partial_sort(ranks.begin(), ranks.begin() + qsizetype(n), ranks.end(), before);
    for (size_t i = 0; i < n; ++i)
        found.append(MeaningMatch{m_english[ranks[i].word], m_glosses[m_senseGloss[ranks[i].sense]]});
    return found;
}
