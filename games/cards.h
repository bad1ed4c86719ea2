#pragma once

#include "cardpictures.h"

#include <QFont>
#include <QLabel>
#include <QStringList>

// The two widgets of a cell of the pair games: the card picture and the text
// lying on it. Both take a click with the left button (press and release on
// the widget) and show the hand pointer.

// A card: one of the drawn looks, painted for the screen it is on.
class CardPicture : public QWidget
{
    Q_OBJECT
public:
    explicit CardPicture(QWidget *parent = nullptr);

    void setLook(cardpictures::Look look);
    cardpictures::Look look() const { return m_look; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    cardpictures::Look m_look = cardpictures::Look::RuledCard;
    QImage m_image; // the look drawn at the last paint's size and ratio
    bool m_pressed = false;
};

// The text on a card of the pair games. A card is small and a meaning may be
// twenty bytes long ("n. 医生；博士 v. 修理"), so the text is set to fit: on
// one line at the label's font size if it can, else on two lines (broken
// between words, or between Chinese characters, or, for a word of up to 20
// letters that no size fits on one line, inside the word with a hyphen), at
// the largest size down to a floor at which it fits; only a text too long even then has its second
// line cut with "…", and the label then shows the whole text as its tooltip.
// Lines are set closer than the font's own line height (the CJK faces leave
// much room above and below), so that two lines fit on a card.
struct FittedText
{
    QFont font;
    QStringList lines; // one or two
    bool whole = true; // false: the last line is cut
};

// Fits text (its leading and trailing blanks dropped) into a box of width ×
// height pixels, starting from font and going down in half points to
// minPointSize. Lines are drawn lineStep(font) apart.
FittedText fitCardText(const QString &text, const QFont &font, QSize box, qreal minPointSize);
int lineStep(const QFont &font);

// A label that draws its text fitted and centred, in plain text. text() stays
// the whole text.
class CardLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CardLabel(QWidget *parent = nullptr);

    // The text as fitted for the label's present size and font.
    FittedText fitted() const;

    static constexpr qreal MinPointSize = 7.5;

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    mutable FittedText m_fitted;
    mutable QString m_fittedFor; // the text, size and font m_fitted was made for
};
