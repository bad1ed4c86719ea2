// The eye and memory challenges as the user sees them. With
// QB_SCREENSHOT_DIR=<folder> the card pictures are saved there as well:
//   QB_SCREENSHOT_DIR=shots build/tests/tst_games
#include "games/cardpictures.h"

#include <QtTest>

Q_DECLARE_METATYPE(cardpictures::Look)

namespace {

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

void saveShot(const QImage &image, const QString &name)
{
    if (const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

} // namespace

class tst_games : public QObject
{
    Q_OBJECT
private slots:
    void cardPictures_data()
    {
        using L = cardpictures::Look;
        QTest::addColumn<L>("look");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("roundCorners");
        for (qreal ratio : {1.0, 2.0, 1.5}) {
            QTest::addRow("ruled card %gx", ratio) << L::RuledCard << QSize(101, 34) << ratio << false;
            QTest::addRow("ruled card, picked %gx", ratio) << L::RuledRed << QSize(101, 34) << ratio << false;
            QTest::addRow("card back %gx", ratio) << L::CardBack << QSize(96, 49) << ratio << true;
            QTest::addRow("card face %gx", ratio) << L::CardFace << QSize(96, 49) << ratio << true;
        }
    }
    void cardPictures()
    {
        QFETCH(cardpictures::Look, look);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(bool, roundCorners);
        const QImage image = cardpictures::draw(look, size, ratio);
        saveShot(image, QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QCOMPARE(image.devicePixelRatio(), ratio);
        QCOMPARE(image.size(), (QSizeF(size) * ratio).toSize());
        const int w = image.width(), h = image.height();
        const QColor middle = pixel(image, w / 2, h / 2);
        QCOMPARE(middle.alpha(), 255);
        // Corners outside a rounded card let the window show through; the
        // ruled cards fill their cell to the edge.
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(pixel(image, corner.x(), corner.y()).alpha(), roundCorners ? 0 : 255);
        if (roundCorners)
            return;
        // Drawn at the ratio, not scaled: the lower edge is one logical pixel
        // of solid grey (or red), and the pixel above it is paper.
        const bool picked = look == cardpictures::Look::RuledRed;
        const int edge = int(ratio); // whole device pixels of the edge
        for (int y = h - edge; y < h; ++y)
            QCOMPARE(pixel(image, w / 3, y), picked ? cardpictures::frameRed : cardpictures::ruledEdge);
        if (ratio == int(ratio)) {
            const int inside = h - 1 - (picked ? int(2 * ratio) : edge);
            QCOMPARE(pixel(image, w / 3, inside), cardpictures::ruledPaper);
        }
        // Only the picked card is framed in red, all round.
        const QList<QPoint> frame{{w / 2, 1}, {1, h / 2}, {w - 2, h / 2}, {w / 2, h - 2}};
        for (const QPoint &pt : frame)
            QCOMPARE(pixel(image, pt.x(), pt.y()) == cardpictures::frameRed, picked);
    }
};

QTEST_MAIN(tst_games)
#include "tst_games.moc"
