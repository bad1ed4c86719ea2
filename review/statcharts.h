#pragma once

#include "data/learningrecord.h"
#include "data/studystats.h"

#include <QColor>
#include <QDate>
#include <QVector>
#include <QWidget>

// The charts of 学习统计, drawn with QPainter in the program's look. Each
// chart takes the focus (Tab); the arrow keys move a highlighted day, whose
// figures show as text under the chart and as the chart's accessible
// description, so no number is told by colour alone. Colours come from one
// palette of blues and an orange that people with red-green colour blindness
// tell apart, and every difference of colour is also one of shape or shade.
namespace statcolors {
inline const QColor Bar(0x44, 0x77, 0xaa);        // answers, reviews
inline const QColor BarCurrent(0x1a, 0x3a, 0x66); // the highlighted day
inline const QColor Line(0xee, 0x77, 0x33);       // the share right
inline const QColor Empty(0xe8, 0xe8, 0xe8);      // a day without answers
inline const QColor Axis(0x80, 0x80, 0x80);
// The heat map's shades, lightest (few answers) to darkest.
inline const QColor Heat[] = {QColor(0xe8, 0xe8, 0xe8), QColor(0xc6, 0xdb, 0xef), QColor(0x6b, 0xae, 0xd6),
                              QColor(0x21, 0x71, 0xb5), QColor(0x08, 0x30, 0x6b)};
} // namespace statcolors

// A chart of days with one highlighted: the keys, the focus frame, the text.
class DayChart : public QWidget
{
    Q_OBJECT
public:
    explicit DayChart(const QString &title, QWidget *parent = nullptr);

    int dayCount() const { return m_count; }
    int current() const { return m_current; }
    void setCurrent(int index);
    // The highlighted day's figures in words ("12月15日：答题 40 个……").
    virtual QString figureText(int index) const = 0;
    QString currentText() const { return m_count > 0 ? figureText(m_current) : QString(); }

signals:
    void currentChanged(int index);

protected:
    // New figures: count days, the last (today) highlighted.
    void setDayCount(int count);
    // Left/Right move a day, Home/End to the ends; a chart may add keys.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The day under a point, or -1.
    virtual int dayAt(const QPoint &pos) const = 0;
    void mousePressEvent(QMouseEvent *event) override;
    // The frame that shows the focus.
    void paintFocus(class QPainter &p) const;
    // The label font of the charts, a little smaller than the widget's.
    QFont smallFont() const;

private:
    void announce();
    int m_count = 0;
    int m_current = 0;
};

// The last 30 days: answers per day as bars, the share right as a line over
// them (its own scale, 0 to 100 %, on the right).
class DayBarsChart : public DayChart
{
    Q_OBJECT
public:
    explicit DayBarsChart(QWidget *parent = nullptr);
    void setDays(const QVector<DayCount> &days);
    const QVector<DayCount> &days() const { return m_days; }
    QString figureText(int index) const override;
    // Where a day's bar stands (its column), for tests and the mouse.
    QRect columnRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    int dayAt(const QPoint &pos) const override;

private:
    QRect plotRect() const;
    QVector<DayCount> m_days;
    int m_max = 0;
};

// A year as a calendar: one square a day, a column a week (Monday at the top),
// shaded by the day's answers. Up/Down move a day, Left/Right a week.
class HeatMapChart : public DayChart
{
    Q_OBJECT
public:
    explicit HeatMapChart(QWidget *parent = nullptr);
    void setDays(const QVector<DayCount> &days); // oldest first, one per day
    const QVector<DayCount> &days() const { return m_days; }
    QString figureText(int index) const override;
    QRect cellRect(int index) const;
    int level(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    int dayAt(const QPoint &pos) const override;

private:
    QVector<DayCount> m_days;
    int m_busiest = 0;
    int m_firstRow = 0; // the weekday row of the first day
};

// The coming days: the reviews due each day, its number over its bar.
class ForecastChart : public DayChart
{
    Q_OBJECT
public:
    explicit ForecastChart(QWidget *parent = nullptr);
    void setForecast(const QDate &today, const QVector<int> &due);
    QString figureText(int index) const override;
    QRect columnRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    int dayAt(const QPoint &pos) const override;

private:
    QRect plotRect() const;
    QDate m_today;
    QVector<int> m_due;
    int m_max = 0;
};

// The current book as one bar: mastered words, words met, the rest; its
// numbers in words beside it and in its accessible description.
class BookProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit BookProgressBar(QWidget *parent = nullptr);
    void setProgress(const BookProgress &progress);
    QString figureText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BookProgress m_progress;
};

// "12月15日" and "12月15日 星期二".
QString dayText(const QDate &day);
QString dayWithWeekdayText(const QDate &day);
