/*
 * RunTally records each distinct word a test judged and, in first-wrong order, each one it got
 * wrong. runSummaryText turns the counts into one line that names as many wrong words as fit a
 * pixel width. RunSummaryLine is a hidden label under a mode's buttons that shows this line once
 * showSummary is called.
 */
#include "runsummary.h"

#include <QFontMetrics>

namespace {

// Under the modes' buttons, across the mode.
const QRect SummaryPlace(30, 346, 485, 22);

} // namespace

void RunTally::clear()
{
    m_words.clear();
    m_wrong.clear();
}

// Empty words are ignored, and repeats are stored once, so words() counts distinct words and not
// answers.
void RunTally::judged(const QString &english, bool wrong)
{
    if (english.isEmpty())
        return;
    if (!m_words.contains(english))
        m_words.append(english);
    if (wrong && !m_wrong.contains(english))
        m_wrong.append(english);
}

QString runSummaryText(int words, const QStringList &wrong, const QFontMetrics &metrics, int width)
{
    const QString head =
        QStringLiteral("本次测试 %1 词，答对 %2 词，错 %3 词").arg(words).arg(words - wrong.size()).arg(wrong.size());
    if (wrong.isEmpty())
        return head + QStringLiteral("。");
    const QString all = head + QStringLiteral("：") + wrong.join(QStringLiteral(", "));
    if (metrics.horizontalAdvance(all) <= width)
        return all;
    // Wrong words are dropped from the end one at a time, with " 等" after those kept. When none of
    // these fits, the first wrong word is shown alone even if it is too wide.
    for (qsizetype n = wrong.size() - 1; n > 0; --n) {
        const QString text =
            head + QStringLiteral("：") + wrong.first(n).join(QStringLiteral(", ")) + QStringLiteral(" 等");
        if (metrics.horizontalAdvance(text) <= width)
            return text;
    }
    return head + QStringLiteral("：") + wrong.first() + QStringLiteral(" 等");
}

RunSummaryLine::RunSummaryLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("runsummary"));
    setTextFormat(Qt::PlainText); // words as the books write them
    setGeometry(SummaryPlace);
    setStyleSheet(QStringLiteral("color: #800000; background: transparent;"));
    hide();
}

void RunSummaryLine::showSummary(const RunTally &tally)
{
    // The width is the label's own, 485 pixels from SummaryPlace.
    setText(runSummaryText(tally.words(), tally.wrongWords(), fontMetrics(), width()));
    show();
    raise();
}
