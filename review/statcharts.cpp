/*
 * Draws the statistics charts with QPainter and keeps one highlighted day per chart in step with
 * the keys, the mouse, the tooltip and accessibility. DayChart holds the day count and the current
 * index. Its subclasses take their figures through setDays or setForecast, which end in
 * setDayCount, and supply figureText, dayAt and paintEvent. Each change of the current day passes
 * through announce, which refreshes the description and tooltip, notifies assistive tools and
 * emits currentChanged. The bar and forecast charts split a plot rectangle into equal columns,
 * while the heat map lays days into week columns shifted by the first day's weekday.
 */
#include "statcharts.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A round top for an axis: 1, 2, 5 times a power of ten, at least n.
int niceTop(int n)
{
    // Tops are four times 1, 2 or 5 times a power of ten, so the four grid steps are round. For n
    // = 37, step 1 gives 4, 8 and 20, and step 10 gives 40, so the grid is 10 to 40; for n = 45
    // the top is 80. Zero gives 4, so the top is never zero.
    if (n <= 4)
        return 4;
    int step = 1;
    while (true) {
        for (int m : {1, 2, 5}) {
            if (m * step * 4 >= n)
                return m * step * 4;
        }
        step *= 10;
    }
}

// Indexed by dayOfWeek() - 1: Monday (1) is index 0 and Sunday (7) is index 6, the same
// Monday-first order as the heat map's rows.
const char *const WeekdayNames[] = {"一", "二", "三", "四", "五", "六", "日"};

} // namespace

QString dayText(const QDate &day)
{
    // No zero padding: March 5 becomes "3月5日".
    return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

QString dayWithWeekdayText(const QDate &day)
{
    return dayText(day) + QStringLiteral(" 星期") + QString::fromUtf8(WeekdayNames[day.dayOfWeek() - 1]);
}

// --- DayChart ------------------------------------------------------------------

DayChart::DayChart(const QString &title, QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DayChart::setDayCount(int count)
{
    // Negative counts become zero, and the highlight goes to the last day. With no days current
    // stays 0, which currentText guards by checking the count.
    m_count = std::max(0, count);
    m_current = std::max(0, m_count - 1);
    update();
    announce();
}

void DayChart::setCurrent(int index)
{
    // An empty chart ignores every move.
    if (m_count == 0)
        return;
    // Moves past either end are clamped, and a move that lands on the current day returns before
    // repainting, announcing or signalling, so holding Left at the first day emits nothing.
    index = std::clamp(index, 0, m_count - 1);
    if (index == m_current)
        return;
    m_current = index;
    update();
    announce();
}

void DayChart::announce()
{
    const QString text = currentText();
    setAccessibleDescription(text);
    setToolTip(text + QStringLiteral("\n← → 换一天，Home/End 到头尾"));
    // The event is built only while an assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Emitted on every announce, including a new day count that leaves the index unchanged.
    emit currentChanged(m_current);
}

void DayChart::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // At the first day, -1 is clamped back to 0 and ignored by setCurrent.
        setCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrent(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(m_count - 1);
        break;
    default:
        // Other keys, such as Tab, go to QWidget unaccepted so focus movement still works.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DayChart::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Only the signal is sent; the description is not announced again.
    emit currentChanged(m_current); // the text under the chart follows the focus
}

void DayChart::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void DayChart::mousePressEvent(QMouseEvent *event)
{
    // A click outside any day leaves the highlight where it was but still takes the focus.
    const int day = dayAt(event->position().toPoint());
    if (day >= 0)
        setCurrent(day);
    setFocus(Qt::MouseFocusReason);
}

void DayChart::paintFocus(QPainter &p) const
{
    if (!hasFocus())
        return;
    QPen pen(statcolors::BarCurrent, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QFont DayChart::smallFont() const
{
    QFont f = font();
    // One and a half points smaller, but never below 7.5: 9 pt gives 7.5 and 12 pt gives 10.5. A
    // font sized in pixels reports -1 points and so also gets 7.5.
    f.setPointSizeF(std::max(7.5, f.pointSizeF() - 1.5));
    return f;
}

// --- DayBarsChart --------------------------------------------------------------

DayBarsChart::DayBarsChart(QWidget *parent) : DayChart(QStringLiteral("最近 30 天答题"), parent)
{
    setObjectName(QStringLiteral("daybars"));
}

void DayBarsChart::setDays(const QVector<DayCount> &days)
{
    m_days = days;
    m_max = 0;
    // m_max is the tallest day's total, used for the left scale's top; setDayCount comes last so
    // the announce reads the new days.
    for (const DayCount &d : days)
        m_max = std::max(m_max, d.total());
    setDayCount(int(days.size()));
}

QString DayBarsChart::figureText(int index) const
{
    if (index < 0 || index >= m_days.size())
        return {};
    const DayCount &d = m_days.at(index);
    if (d.total() == 0)
        return QStringLiteral("%1：没有答题").arg(dayText(d.day));
    // rightShare is used as a fraction, so it is multiplied by 100 and rounded for the percentage.
    return QStringLiteral("%1：答题 %2 个，答对 %3 个 (%4%)，提示后对 %5 个，答错 %6 个")
        .arg(dayText(d.day))
        .arg(d.total())
        .arg(d.right)
        .arg(qRound(100 * rightShare(d)))
        .arg(d.hinted)
        .arg(d.wrong);
}

QRect DayBarsChart::plotRect() const
{
    // The margins leave room for the answer scale on the left, the percentage scale on the right
    // and the date labels below.
    return rect().adjusted(36, 8, -38, -20);
}

QRect DayBarsChart::columnRect(int index) const
{
    const QRect plot = plotRect();
    if (m_days.isEmpty())
        return {};
    // Integer division leaves the leftover pixels at the right: a 400 px plot with 30 days gives
    // 13 px columns covering 390 px.
    const int w = plot.width() / int(m_days.size());
    return QRect(plot.left() + index * w, plot.top(), w, plot.height());
}

int DayBarsChart::dayAt(const QPoint &pos) const
{
    for (int i = 0; i < m_days.size(); ++i) {
        // The hit area reaches 20 px below the column so a click on a date label selects its day.
        if (columnRect(i).adjusted(0, 0, 0, 20).contains(pos))
            return i;
    }
    return -1;
}

void DayBarsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect plot = plotRect();
    const int top = niceTop(m_max);
    p.setFont(smallFont());
    const QFontMetrics fm(p.font());

    // Grid and scales: answers on the left, the share right on the right.
    for (int k = 0; k <= 4; ++k) {
        // Five lines at quarters of the height. With a top of 40, the left labels read 0 to 40 in
        // steps of 10 and the right ones 0 % to 100 %.
        const int y = plot.bottom() - plot.height() * k / 4;
        p.setPen(k == 0 ? statcolors::Axis : QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(statcolors::Bar.darker(130));
        p.drawText(QRect(0, y - 8, plot.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(top * k / 4));
        p.setPen(statcolors::Line.darker(140));
        p.drawText(QRect(plot.right() + 4, y - 8, 36, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(25 * k));
    }

    QPainterPath line;
    bool drawing = false;
    QVector<QPointF> points;
    for (int i = 0; i < m_days.size(); ++i) {
        const DayCount &d = m_days.at(i);
        const QRect col = columnRect(i);
        // Because top is at least m_max, no bar is taller than the plot.
        const int h = top > 0 ? qRound(double(plot.height()) * d.total() / top) : 0;
        // QRect's bottom() is its last pixel row, so starting at bottom - h + 1 ends the bar on
        // the axis; bars are 4 px narrower than their column but at least 1 px wide.
        const QRect bar(col.left() + 2, plot.bottom() - h + 1, std::max(1, col.width() - 4), h);
        if (i == current()) {
            // The column's pale background is filled before its bar so the bar stays on top.
            p.fillRect(col.adjusted(0, 0, 0, 0), QColor(0xee, 0xf3, 0xfa));
            p.fillRect(bar, statcolors::BarCurrent);
        } else {
            p.fillRect(bar, statcolors::Bar);
        }
        // The date under every seventh day, counted back from today.
        if ((m_days.size() - 1 - i) % 7 == 0) {
            p.setPen(Qt::black);
            const QString label = QStringLiteral("%1/%2").arg(d.day.month()).arg(d.day.day());
            const int lw = fm.horizontalAdvance(label);
            // The label is shifted left where it would run past the widget's right edge.
            p.drawText(QPoint(std::min(col.center().x() - lw / 2, width() - lw - 1), height() - 5), label);
        }
        if (d.total() == 0) {
            // A day without answers adds no point, and the next point starts a new subpath with
            // moveTo.
            drawing = false; // no share on a day without answers: the line breaks
            continue;
        }
        // A share of 0 sits on the axis and 1 at the plot's top; the half pixel centres the point
        // on a pixel for antialiasing.
        const QPointF pt(col.center().x() + 0.5, plot.bottom() - plot.height() * rightShare(d));
        points.append(pt);
        if (drawing)
            line.lineTo(pt);
        else
            line.moveTo(pt);
        drawing = true;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(statcolors::Line, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setBrush(Qt::white);
    p.setPen(QPen(statcolors::Line, 1.5));
    // The dots are drawn after the line with a white fill so they sit over it.
    for (const QPointF &pt : std::as_const(points))
        p.drawEllipse(pt, 2.5, 2.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A mark under the highlighted day: its place is told by shape too.
    if (!m_days.isEmpty()) {
        // The triangle sits between the axis and the date labels, under the current column.
        const QRect col = columnRect(current());
        p.setPen(Qt::NoPen);
        p.setBrush(statcolors::BarCurrent);
        const int x = col.center().x();
        const QPolygon mark(
            {QPoint(x, plot.bottom() + 2), QPoint(x - 4, plot.bottom() + 7), QPoint(x + 4, plot.bottom() + 7)});
        p.drawPolygon(mark);
    }
    paintFocus(p);
}

// --- HeatMapChart --------------------------------------------------------------

namespace {
// Cells are 8 px in 9 px steps, leaving a 1 px gap; the left and top margins hold the weekday and
// month labels.
constexpr int Cell = 8;
constexpr int Step = 9;
constexpr int MapLeft = 20;
constexpr int MapTop = 14;
} // namespace

HeatMapChart::HeatMapChart(QWidget *parent) : DayChart(QStringLiteral("最近一年学习日历"), parent)
{
    setObjectName(QStringLiteral("heatmap"));
}

void HeatMapChart::setDays(const QVector<DayCount> &days)
{
    m_days = days;
    m_busiest = 0;
    for (const DayCount &d : days)
        m_busiest = std::max(m_busiest, d.total());
    // The first day's weekday row, 0 for Monday to 6 for Sunday: a first day on a Wednesday sits
    // in the third row of the first column.
    m_firstRow = days.isEmpty() ? 0 : days.first().day.dayOfWeek() - 1;
    setDayCount(int(days.size()));
}

int HeatMapChart::level(int index) const
{
    // Days out of range get level 0, the lightest shade; paint uses the level as an index into the
    // five Heat shades.
    return index >= 0 && index < m_days.size() ? heatLevel(m_days.at(index).total(), m_busiest) : 0;
}

QString HeatMapChart::figureText(int index) const
{
    if (index < 0 || index >= m_days.size())
        return {};
    const DayCount &d = m_days.at(index);
    if (d.total() == 0)
        return QStringLiteral("%1：没有学习").arg(dayWithWeekdayText(d.day));
    return QStringLiteral("%1：答题 %2 个，答对 %3 个").arg(dayWithWeekdayText(d.day)).arg(d.total()).arg(d.right);
}

QRect HeatMapChart::cellRect(int index) const
{
    // The slot counts from the Monday of the first week: with m_firstRow 2, index 5 is slot 7,
    // which is column 1, row 0.
    const int slot = index + m_firstRow;
    return QRect(MapLeft + (slot / 7) * Step, MapTop + (slot % 7) * Step, Cell, Cell);
}

int HeatMapChart::dayAt(const QPoint &pos) const
{
    if (pos.x() < MapLeft || pos.y() < MapTop)
        return -1;
    // This inverts cellRect, so the gap pixel after a cell counts as that cell. With m_firstRow 2,
    // a click in column 0, row 0 gives index -2, which is rejected.
    const int col = (pos.x() - MapLeft) / Step;
    const int row = (pos.y() - MapTop) / Step;
    if (row > 6)
        return -1;
    const int index = col * 7 + row - m_firstRow;
    return index >= 0 && index < m_days.size() ? index : -1;
}

void HeatMapChart::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // A column is a week, so Up and Down move one day and Left and Right move seven;
        // setCurrent clamps, so Right in the last week goes to the last day.
        setCurrent(current() - 1);
        break;
    case Qt::Key_Down:
        setCurrent(current() + 1);
        break;
    case Qt::Key_Left:
        setCurrent(current() - 7);
        break;
    case Qt::Key_Right:
        setCurrent(current() + 7);
        break;
    default:
        // Only Home and End come through to DayChart here, because its Left and Right are handled
        // above.
        DayChart::keyPressEvent(event);
        return;
    }
    event->accept();
}

void HeatMapChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setFont(smallFont());
    p.setPen(Qt::black);
    // Only Monday, Wednesday, Friday and Sunday are labelled, since a label is taller than one 9
    // px row.
    for (int row : {0, 2, 4, 6})
        p.drawText(QRect(0, MapTop + row * Step - 3, MapLeft - 3, Step + 6), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(WeekdayNames[row]));
    int lastLabelRight = -100;
    for (int i = 0; i < m_days.size(); ++i) {
        const QRect cell = cellRect(i);
        p.fillRect(cell, statcolors::Heat[level(i)]);
        // The month's number over the week its first day falls in.
        const QDate day = m_days.at(i).day;
        // The first shown day always names its month, even mid-month. A later first-of-month label
        // is skipped when it would start within 4 px of the previous label's end, as can happen
        // when the first day is near the end of a month.
        if (day.day() == 1 || i == 0) {
            const QString label = QStringLiteral("%1月").arg(day.month());
            if (cell.left() > lastLabelRight + 4) {
                p.drawText(QPoint(cell.left(), MapTop - 3), label);
                lastLabelRight = cell.left() + p.fontMetrics().horizontalAdvance(label);
            }
        }
    }
    if (!m_days.isEmpty()) {
        // The box is drawn one pixel outside the cell with a 2 px pen so the cell's shade stays
        // visible.
        const QRect cell = cellRect(current()).adjusted(-1, -1, 1, 1);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
    }
    // The legend: 少 … 多.
    const int y = MapTop + 7 * Step + 4;
    int x = width() - 5 * Step - 40;
    p.setPen(Qt::black);
    p.drawText(QRect(x - 20, y - 2, 18, Cell + 4), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("少"));
    for (const QColor &c : statcolors::Heat) {
        p.fillRect(QRect(x, y, Cell, Cell), c);
        x += Step;
    }
    p.drawText(QRect(x + 2, y - 2, 18, Cell + 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("多"));
    paintFocus(p);
}

// --- ForecastChart -------------------------------------------------------------

ForecastChart::ForecastChart(QWidget *parent) : DayChart(QStringLiteral("今后 14 天到期复习"), parent)
{
    setObjectName(QStringLiteral("forecast"));
}

void ForecastChart::setForecast(const QDate &today, const QVector<int> &due)
{
    m_today = today;
    m_due = due;
    m_max = 0;
    for (int n : due)
        m_max = std::max(m_max, n);
    setDayCount(int(due.size()));
    // setDayCount has just highlighted the last day; this moves the highlight to today, so
    // currentChanged may be emitted twice.
    setCurrent(0); // today first
}

QString ForecastChart::figureText(int index) const
{
    if (index < 0 || index >= m_due.size())
        return {};
    // Index 0 is today, and index n is the day n days after it.
    const QString day = index == 0 ? QStringLiteral("今天") : dayText(m_today.addDays(index));
    return QStringLiteral("%1：到期复习 %2 词").arg(day).arg(m_due.at(index));
}

QRect ForecastChart::plotRect() const
{
    // The top margin holds the numbers over the bars, and the bottom margin the date labels.
    return rect().adjusted(4, 16, -4, -20);
}

QRect ForecastChart::columnRect(int index) const
{
    const QRect plot = plotRect();
    if (m_due.isEmpty())
        return {};
    const int w = plot.width() / int(m_due.size());
    return QRect(plot.left() + index * w, plot.top(), w, plot.height());
}

int ForecastChart::dayAt(const QPoint &pos) const
{
    for (int i = 0; i < m_due.size(); ++i) {
        // The hit area takes in the number strip above and the labels below each column.
        if (columnRect(i).adjusted(0, -16, 0, 20).contains(pos))
            return i;
    }
    return -1;
}

void ForecastChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect plot = plotRect();
    p.setFont(smallFont());
    p.setPen(statcolors::Axis);
    p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
    for (int i = 0; i < m_due.size(); ++i) {
        const QRect col = columnRect(i);
        // Bars scale to the busiest day, which stands 2 px short of the plot top. When nothing is
        // due anywhere, no bars are drawn but every zero is still written.
        const int h = m_max > 0 ? qRound(double(plot.height() - 2) * m_due.at(i) / m_max) : 0;
        const QRect bar(col.left() + 5, plot.bottom() - h + 1, std::max(1, col.width() - 10), h);
        const bool cur = i == current();
        if (cur)
            p.fillRect(col.adjusted(0, -14, 0, 0), QColor(0xee, 0xf3, 0xfa));
        p.fillRect(bar, cur ? statcolors::BarCurrent : statcolors::Bar);
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setBold(cur);
        p.setFont(f);
        // The count stands just above its bar, in bold for the current day; bold is cleared after
        // each column so the next one starts plain.
        p.drawText(QRect(col.left(), bar.top() - 15, col.width(), 14), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(m_due.at(i)));
        const QDate day = m_today.addDays(i);
        p.drawText(QRect(col.left(), plot.bottom() + 2, col.width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
                   i == 0 ? QStringLiteral("今天") : QStringLiteral("%1/%2").arg(day.month()).arg(day.day()));
        f.setBold(false);
        p.setFont(f);
    }
    paintFocus(p);
}

// --- BookProgressBar -----------------------------------------------------------

BookProgressBar::BookProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bookprogress"));
    setAccessibleName(QStringLiteral("本课程进度"));
}

void BookProgressBar::setProgress(const BookProgress &progress)
{
    m_progress = progress;
    setAccessibleDescription(figureText());
    setToolTip(figureText());
    update();
}

QString BookProgressBar::figureText() const
{
    const BookProgress &g = m_progress;
    return QStringLiteral("已学完 %1/%2 节；见过 %3 词，掌握 %4 词 (共 %5 词)")
        .arg(g.sectionsFinished)
        .arg(g.sectionsTotal)
        .arg(g.wordsMet)
        .arg(g.mastered)
        .arg(g.wordsTotal);
}

void BookProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar = rect().adjusted(0, 2, -1, -3);
    p.fillRect(bar, statcolors::Empty);
    // The total is at least 1 so a book with no words divides safely, and widthOf caps n at the
    // total so no fill overruns the bar. With a 200 px bar, 500 words and 125 met, the met fill is
    // 50 px.
    const int total = std::max(1, m_progress.wordsTotal);
    const auto widthOf = [&](int n) { return int(std::lround(double(bar.width()) * std::min(n, total) / total)); };
    // Words met (light), the mastered among them (dark, hatched: told apart by
    // pattern as well as shade).
    const int met = widthOf(m_progress.wordsMet);
    const int mastered = widthOf(m_progress.mastered);
    // Met words are filled first and the mastered span is painted over them, then hatched, so
    // mastered reads as a subset of met.
    p.fillRect(QRect(bar.left(), bar.top(), met, bar.height()), statcolors::Heat[2]);
    p.fillRect(QRect(bar.left(), bar.top(), mastered, bar.height()), statcolors::Heat[4]);
    p.fillRect(QRect(bar.left(), bar.top(), mastered, bar.height()), QBrush(statcolors::Heat[3], Qt::BDiagPattern));
    // The sections finished as a mark along the top edge.
    if (m_progress.sectionsTotal > 0) {
        // The section mark's length follows the finished share of sections: 3 of 10 on a 300 px
        // bar gives 90 px.
        const int x = bar.left() + bar.width() * m_progress.sectionsFinished / m_progress.sectionsTotal;
        p.fillRect(QRect(bar.left(), bar.top(), x - bar.left(), 3), statcolors::Line);
    }
    p.setPen(statcolors::Axis);
    p.drawRect(bar);
}
