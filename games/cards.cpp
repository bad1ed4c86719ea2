#include "cards.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace {

// The lines of text broken to width where lines may break, and inside a word
// too long for a line alone; where each line starts.
QStringList breakLines(const QString &text, const QFont &font, int width, QList<int> *starts)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        if (starts)
            *starts << line.textStart();
    }
    layout.endLayout();
    return lines;
}

// Where a text may break into two lines, from the most natural to the least.
enum class Breaks {
    Pauses,   // between parts of speech or words, or after a comma or semicolon
    Lines,    // also between any two Chinese characters
    Anywhere, // also inside an English word
};

// The best break of text into two lines no wider than width, or nothing. Of
// the breaks allowed, one between parts of speech ("n. 医生；博士" / "v. 修理")
// is preferred to one after a punctuation mark ("n. 痛苦，" / "感伤，悲怅"); a
// part-of-speech mark stays with its meaning; then the shorter the longer
// line, the better.
QStringList twoLines(const QString &text, const QFontMetrics &fm, int width, Breaks allowed)
{
    QTextBoundaryFinder finder(allowed == Breaks::Anywhere ? QTextBoundaryFinder::Grapheme : QTextBoundaryFinder::Line,
                               text);
    QStringList best;
    int bestCost = std::numeric_limits<int>::max();
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary()) {
        QString first = text.left(p).trimmed();
        const QString second = text.mid(p).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const QChar before = text.at(p - 1);
        const bool pause = before.isSpace() || before.isPunct();
        if (allowed == Breaks::Pauses && !pause)
            continue;
        // A Latin word split inside carries a hyphen at the end of its first
        // part, as in print.
        if (before.script() == QChar::Script_Latin && text.at(p).script() == QChar::Script_Latin)
            first += QLatin1Char('-');
        const int longer = qMax(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (longer > width)
            continue;
        int penalty = 0;
        if (first.endsWith(QLatin1Char('.')) || !pause)
            penalty = width;
        else if (!before.isSpace())
            penalty = width / 5;
        if (longer + penalty < bestCost) {
            bestCost = longer + penalty;
            best = {first, second};
        }
    }
    return best;
}

qreal pointSizeOf(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return QFontInfo(font).pixelSize() * 72.0 / 96.0;
}

} // namespace

int lineStep(const QFont &font)
{
    return int(std::ceil(QFontInfo(font).pixelSize() * 1.2));
}

FittedText fitCardText(const QString &text, const QFont &font, QSize box, qreal minPointSize)
{
    const QString t = text.trimmed();
    QFont f = font;
    const qreal largest = pointSizeOf(font);
    const qreal smallest = qMin(minPointSize, largest);
    // Natural breaks are worth a little shrinking (down to PausesFloor); a
    // break between two Chinese characters comes next, and a word is split
    // inside only when no size fits it otherwise.
    constexpr qreal PausesFloor = 8.5;
    for (const Breaks allowed : {Breaks::Pauses, Breaks::Lines, Breaks::Anywhere}) {
        const qreal floor = allowed == Breaks::Pauses ? qMax(smallest, qMin(PausesFloor, largest)) : smallest;
        for (qreal pt = largest; pt >= floor - 0.01; pt -= 0.5) {
            f.setPointSizeF(pt);
            const QFontMetrics fm(f);
            if (fm.horizontalAdvance(t) <= box.width())
                return {f, {t}, true};
            if (box.height() >= 2 * lineStep(f)) {
                if (const QStringList lines = twoLines(t, fm, box.width(), allowed); !lines.isEmpty())
                    return {f, lines, true};
            }
        }
    }
    // Too long even at the smallest size: the second line (or the only one,
    // on a low box) ends in "…".
    f.setPointSizeF(smallest);
    const QFontMetrics fm(f);
    QList<int> starts;
    const QStringList lines = breakLines(t, f, box.width(), &starts);
    if (box.height() < 2 * lineStep(f) || lines.size() < 2)
        return {f, {fm.elidedText(t, Qt::ElideRight, box.width())}, false};
    return {f, {lines[0], fm.elidedText(t.mid(starts[1]).trimmed(), Qt::ElideRight, box.width())}, false};
}

namespace {

// A click as the user means it: the left button pressed and let go on the
// same widget.
bool pressStarts(QMouseEvent *event)
{
    return event->button() == Qt::LeftButton;
}
bool releaseClicks(QWidget *w, QMouseEvent *event, bool *pressed)
{
    const bool was = std::exchange(*pressed, false);
    return was && event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint());
}

} // namespace

CardPicture::CardPicture(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CardPicture::setLook(cardpictures::Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    m_image = {};
    update();
}

void CardPicture::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_image.isNull() || m_image.devicePixelRatio() != ratio || m_image.deviceIndependentSize() != QSizeF(size()))
        m_image = cardpictures::draw(m_look, size(), ratio);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_image);
}

void CardPicture::mousePressEvent(QMouseEvent *event)
{
    m_pressed = pressStarts(event);
}

void CardPicture::mouseReleaseEvent(QMouseEvent *event)
{
    if (releaseClicks(this, event, &m_pressed))
        emit clicked();
}

CardLabel::CardLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void CardLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = pressStarts(event);
}

void CardLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (releaseClicks(this, event, &m_pressed))
        emit clicked();
}

FittedText CardLabel::fitted() const
{
    const QRect box = contentsRect();
    const QString key =
        QStringLiteral("%1\n%2x%3\n%4").arg(text()).arg(box.width()).arg(box.height()).arg(font().key());
    if (key != m_fittedFor) {
        m_fitted = fitCardText(text(), font(), box.size(), MinPointSize);
        m_fittedFor = key;
    }
    return m_fitted;
}

bool CardLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text, where the card shows it cut; else the label's own
        // tooltip.
        if (!fitted().whole) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
            return true;
        }
    }
    return QLabel::event(event);
}

void CardLabel::paintEvent(QPaintEvent *)
{
    const FittedText ft = fitted();
    QPainter p(this);
    p.setFont(ft.font);
    p.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const int step = lineStep(ft.font);
    int top = box.top() + (box.height() - step * int(ft.lines.size())) / 2;
    // Lines are set closer than the font's height: descenders and the tops of
    // tall letters may reach past a line's box, into the label's margins.
    for (const QString &line : ft.lines) {
        p.drawText(QRect(box.left(), top, box.width(), step), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   line);
        top += step;
    }
}
