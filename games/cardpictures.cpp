#include "cardpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace cardpictures {

namespace {

// Lines of one logical pixel are drawn through pixel centres, so that they
// cover whole device pixels at every ratio.
QRectF pixelFrame(const QRectF &r, qreal inset)
{
    return r.adjusted(inset + 0.5, inset + 0.5, -inset - 0.5, -inset - 0.5);
}

void drawRuled(QPainter &p, const QRectF &r, bool picked)
{
    p.fillRect(r, ruledPaper);
    // Two faint rules above and below the text, as on an index card.
    p.setPen(QPen(QColor(214, 221, 228), 1));
    const qreal top = 3.5, bottom = r.height() - 4.5;
    p.drawLine(QPointF(4, top), QPointF(r.width() - 4, top));
    p.drawLine(QPointF(4, bottom), QPointF(r.width() - 4, bottom));
    // The cards lie edge to edge: each draws a light upper and left edge and a
    // grey lower and right one, so that the board shows single grey lines.
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(0, 0.5), QPointF(r.width() - 1, 0.5));
    p.drawLine(QPointF(0.5, 0), QPointF(0.5, r.height() - 1));
    p.setPen(QPen(ruledEdge, 1));
    p.drawLine(QPointF(0, r.height() - 0.5), QPointF(r.width(), r.height() - 0.5));
    p.drawLine(QPointF(r.width() - 0.5, 0), QPointF(r.width() - 0.5, r.height()));
    if (picked) {
        p.setPen(QPen(frameRed, 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

QPainterPath roundedCard(const QRectF &r)
{
    QPainterPath path;
    path.addRoundedRect(pixelFrame(r, 0), 5, 5);
    return path;
}

void drawBack(QPainter &p, const QRectF &r)
{
    const QPainterPath outline = roundedCard(r);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(93, 137, 182));
    fill.setColorAt(1, QColor(47, 90, 134));
    p.fillPath(outline, fill);

    // A lattice of fine diagonals inside a light inner border.
    QPainterPath inner;
    inner.addRoundedRect(pixelFrame(r, 3), 3, 3);
    p.save();
    p.setClipPath(inner);
    p.setPen(QPen(QColor(255, 255, 255, 56), 1));
    const qreal span = r.width() + r.height();
    for (qreal d = -r.height(); d < span; d += 6) {
        p.drawLine(QPointF(d, 0), QPointF(d + r.height(), r.height()));
        p.drawLine(QPointF(d + r.height(), 0), QPointF(d, r.height()));
    }
    // A small diamond in the middle.
    const QPointF c = r.center();
    QPolygonF diamond{{c.x(), c.y() - 9}, {c.x() + 9, c.y()}, {c.x(), c.y() + 9}, {c.x() - 9, c.y()}};
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(QColor(47, 90, 134));
    p.drawPolygon(diamond);
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
    p.setPen(QPen(QColor(39, 73, 108), 1));
    p.drawPath(outline);
}

void drawFace(QPainter &p, const QRectF &r)
{
    const QPainterPath outline = roundedCard(r);
    p.fillPath(outline, facePaper);
    p.setPen(QPen(QColor(156, 176, 196), 1));
    p.drawPath(outline);
}

} // namespace

QImage draw(Look look, QSize size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    switch (look) {
    case Look::RuledCard:
    case Look::RuledRed:
        drawRuled(p, r, look == Look::RuledRed);
        break;
    case Look::CardBack:
        p.setRenderHint(QPainter::Antialiasing);
        drawBack(p, r);
        break;
    case Look::CardFace:
        p.setRenderHint(QPainter::Antialiasing);
        drawFace(p, r);
        break;
    }
    return image;
}

} // namespace cardpictures
