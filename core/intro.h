#pragma once

#include <QWidget>

// The introduction of the main window: the proverbs and the start picture.

constexpr int ProverbCount = 15;

// Fills the session's two proverb tables (English and Chinese, rows 0..14).
void LoadProverbs();

// A row 0..14 other than previous (-1: none). Re-seeds the shared random
// generator from the clock first.
int PickProverb(int previous = -1);

// The start picture (Picture1): white, no border, with the painted
// background that the caption lines slide over.
class IntroPicture : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One bullet of the caption lines: a small filled dark red dot.
class IntroBullet : public QWidget
{
    Q_OBJECT
public:
    explicit IntroBullet(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Paints the start picture into a rectangle (also used for the picture
// file that documents it).
void paintStartPicture(QPainter *painter, const QRect &rect);
