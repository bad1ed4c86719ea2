/*
 * Draws a percentage bar into an image. It paints white, writes the rounded percentage centred in
 * the given colour, and then inverts the done part against that colour. Under
 * RasterOp_NotSourceXorDestination, ~(colour ^ white) gives colour, and ~(colour ^ colour) gives
 * white, so the text stays readable where the bar covers it.
 */
#include "drawprogress.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

void DrawProgress(QImage *box, double percent, const QColor &colour, const QFont &font)
{
    box->fill(Qt::white);
    QPainter p(box);
    p.setFont(font);
    // Rounds half up before printing, so 37.5 shows as "38%".
    const QString text = QString::number(qint64(std::floor(percent + 0.5))) + QLatin1Char('%');
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    // Centred, rounded halves to even.
    const int x = int(std::nearbyint(box->width() / 2.0 - size.width() / 2.0));
    const int y = int(std::nearbyint(box->height() / 2.0 - size.height() / 2.0));
    const QRect textRect(QPoint(x, y), size);
    p.fillRect(textRect, Qt::white);
    p.setPen(colour);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    // Each pixel becomes the inverse of (colour XOR pixel).
    const int done = int(box->width() * qBound(0.0, percent, 100.0) / 100.0);
    if (done > 0) {
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.fillRect(QRect(0, 0, done, box->height()), colour);
    }
}
