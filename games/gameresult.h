#pragma once

#include <QLabel>
#include <QStringList>

// The one line a game shows when it is over, in its own area: the time the
// learner took and what went wrong ("用时 1分23秒，配错 2 次：苹果—pear、…").
// Hidden while a game runs. Texts longer than the line end in "…", and the
// whole text is the tooltip.
class GameResultLine : public QLabel
{
    Q_OBJECT
public:
    // A line across geometry (pixels of the game).
    GameResultLine(QWidget *game, const QRect &geometry);

    // A game begins: the time is taken (the program's clock) and the line hidden.
    void begin();
    // The game is over: the time since begin(), then "<missed> <count> <unit>"
    // and the texts concerned, or "<none>" when nothing went wrong.
    void finish(const QString &missed, int count, const QString &unit, const QStringList &texts, const QString &none);

    // The time taken as the line writes it: "1分05秒".
    static QString duration(qint64 ms);

private:
    int m_begin = 0;
};
