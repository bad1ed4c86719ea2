#pragma once

#include <QLabel>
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

// A caption line of the start picture: a transparent label that sizes itself
// to its text, also when its font changes. Where the line comes to rest
// (restLeft) it must not run past the right edge of the picture: a text too
// long for the room left there (the longest proverbs, a long course title)
// is set a little smaller instead of being cut off.
class IntroCaption : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    int restLeft = 0;

    void setCaption(const QString &text);
    // Sizes the label to its text, at the line's own font size or, where
    // that does not fit, the largest size that does.
    void fit();
    // While held, fitting waits, and releasing fits once. The main window
    // holds its lines while it loads: their designed font is replaced by the
    // base font before anything is drawn, and measuring text in it would
    // only load a font file that is never shown.
    void holdFitting(bool hold);

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_fitting = false;
    bool m_held = false;
    qreal m_naturalSize = 0; // the size given from outside, before any fitting
    qreal m_fittedSize = 0;  // the size the last fitting chose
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
