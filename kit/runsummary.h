#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

class QFontMetrics;

// The words a test run judged and those it got wrong at least once, for the
// line that sums the run up after its last word.
class RunTally
{
public:
    void clear();
    void judged(const QString &english, bool wrong);
    int words() const { return int(m_words.size()); }
    const QStringList &wrongWords() const { return m_wrong; }

private:
    QStringList m_words;
    QStringList m_wrong;
};

// "本次测试 25 词，答对 19 词，错 6 词：apple, pear, …": as many wrong words as
// fit in width on one line, the rest as "等".
QString runSummaryText(int words, const QStringList &wrong, const QFontMetrics &metrics, int width);

// The summary line in a mode's own area, under its buttons; hidden until a
// test run ends.
class RunSummaryLine : public QLabel
{
    Q_OBJECT
public:
    explicit RunSummaryLine(QWidget *parent);
    void showSummary(const RunTally &tally);
};
