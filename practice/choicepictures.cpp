/*
 * Paints the multiple-choice pictures into transparent pixmaps at the device resolution. canvas
 * makes the backing pixmap, and each picture function paints on it in logical coordinates scaled
 * from its side.
 */
#include "choicepictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QPixmap canvas(int side, qreal dpr)
{
    // The pixmap has side*dpr device pixels, rounded up. The device pixel ratio makes it count as
    // side logical pixels, so side 44 at dpr 1.5 gives a 66×66 pixmap.
    QPixmap pm(qCeil(side * dpr), qCeil(side * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QPixmap optionPicture(int number, int side, qreal dpr)
{
    QPixmap pm = canvas(side, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = side;
    // The light centre sits up and to the left of the middle, giving a lit ball. The circle is
    // inset by 6% of the side so its pen is not clipped.
    QRadialGradient g(QPointF(s * 0.38, s * 0.32), s * 0.7);
    g.setColorAt(0, QColor(255, 236, 190));
    g.setColorAt(1, QColor(196, 120, 30));
    // The pen is at least 1.2 wide so small pictures keep a rim. At side 44, s/28 is about 1.57.
    p.setPen(QPen(QColor(128, 64, 0), qMax(1.2, s / 28)));
    p.setBrush(g);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    // The digit is half the side tall, 22 pixels at side 44, and is centred in the whole square.
    font.setPixelSize(qRound(s * 0.5));
    p.setFont(font);
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString::number(number));
    return pm;
}

QPixmap rightMark(int side, qreal dpr)
{
    QPixmap pm = canvas(side, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    QPainterPath tick;
    // The points are fractions of the side, so the tick scales. Round caps and joins keep its
    // stroke, 16% of the side, from being cut square.
    tick.moveTo(s * 0.14, s * 0.52);
    tick.lineTo(s * 0.40, s * 0.78);
    tick.lineTo(s * 0.88, s * 0.20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 140, 40), s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return pm;
}

QPixmap wrongMark(int side, qreal dpr)
{
    QPixmap pm = canvas(side, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    p.setPen(QPen(QColor(200, 0, 0), s * 0.16, Qt::SolidLine, Qt::RoundCap));
    // Two diagonals from 20% to 80% of the side form the cross.
    p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
    p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
    return pm;
}
