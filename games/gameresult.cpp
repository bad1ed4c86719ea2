/*
 * Shows how a game went. begin stores the time of day, and finish measures the time since then. It
 * writes that time, together with what went wrong, into one line cut to the label's width, and
 * shows the whole text as the tooltip.
 */
#include "gameresult.h"

#include "platform/services.h"

#include <QTime>

namespace {

int timeOfDay()
{
    // The program's Clock service is used when one is set, otherwise the system time.
    if (Clock *clock = services().clock)
        return clock->msecsSinceMidnight();
    return QTime::currentTime().msecsSinceStartOfDay();
}

} // namespace

GameResultLine::GameResultLine(QWidget *game, const QRect &geometry) : QLabel(game)
{
    setObjectName(QStringLiteral("gameresult"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setGeometry(geometry);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    setFont(f);
    setStyleSheet(QStringLiteral("QLabel#gameresult { color: #800000; background: #fbf7ea; border: 1px solid #d9c9a0; "
                                 "border-radius: 6px; }"));
    setContentsMargins(8, 0, 8, 0);
    hide();
}

void GameResultLine::begin()
{
    m_begin = timeOfDay();
    hide();
}

QString GameResultLine::duration(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    // Example: 65000 ms gives 65 s, written "1分05秒".
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void GameResultLine::finish(const QString &missed, int count, const QString &unit, const QStringList &texts,
                            const QString &none)
{
    // Past midnight the time of day starts again from 0.
    const qint64 took = (qint64(timeOfDay()) - m_begin + 86400000) % 86400000;
    QString line = QStringLiteral("用时 ") + duration(took) + QStringLiteral("，");
    if (count == 0)
        line += none;
    else
        line += QStringLiteral("%1 %2 %3：").arg(missed).arg(count).arg(unit) + texts.join(QStringLiteral("、"));
    setToolTip(line);
    // Cut to the contents width, which leaves out the 8-pixel side margins.
    setText(fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width()));
    raise();
    show();
}
