// The eye and memory challenges as the user sees them. With
// QB_SCREENSHOT_DIR=<folder> the card pictures are saved there as well:
//   QB_SCREENSHOT_DIR=shots build/tests/tst_games
#include "games/cards.h"
#include "games/cardpictures.h"
#include "platform/appearance.h"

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
    void initTestCase() { RegisterFontSubstitutions(); }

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

    // A text is set on one line if it can, else on two at the largest size
    // that fits, and cut with "…" only when even the smallest is too large.
    void cardTextFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("whole");
        const QSize eye(95, 30), memory(90, 43);
        QTest::addRow("short word") << "cat" << eye << 1 << true;
        QTest::addRow("stored with its blanks") << "n. 猫                " << eye << 1 << true;
        QTest::addRow("two meanings") << "n. 医生；博士 v. 修理" << eye << 2 << true;
        QTest::addRow("ten characters") << "中华人民共和国的首都" << eye << 2 << true;
        QTest::addRow("fourteen letters") << "responsibility" << eye << 1 << true;
        QTest::addRow("twenty letters, split inside") << "internationalization" << eye << 2 << true;
        QTest::addRow("two meanings, memory card") << "n. 医生；博士 v. 修理" << memory << 2 << true;
        QTest::addRow("far too long") << QString(40, QChar(0x5b57)) << eye << 2 << false;
        QTest::addRow("far too long, low box") << QString(40, QChar(0x5b57)) << QSize(95, 12) << 1 << false;
    }
    void cardTextFits()
    {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(int, lines);
        QFETCH(bool, whole);
        QFont base(QStringLiteral("宋体"));
        base.setPointSize(10);
        const FittedText ft = fitCardText(text, base, box, CardLabel::MinPointSize);
        QCOMPARE(ft.lines.size(), lines);
        QCOMPARE(ft.whole, whole);
        QVERIFY(ft.font.pointSizeF() <= 10 && ft.font.pointSizeF() >= CardLabel::MinPointSize);
        const QFontMetrics fm(ft.font);
        for (const QString &line : ft.lines)
            QVERIFY2(fm.horizontalAdvance(line) <= box.width(), qPrintable(line));
        QVERIFY(lineStep(ft.font) * lines <= box.height());
        QString joined = ft.lines.join(QString());
        if (whole) {
            QCOMPARE(joined.remove(QLatin1Char(' ')), text.trimmed().remove(QLatin1Char(' ')));
            if (lines == 1) // one line only where the full size does not fit
                QCOMPARE(ft.font.pointSizeF() < 10,
                         fm.horizontalAdvance(text.trimmed()) > 0 &&
                             QFontMetrics(base).horizontalAdvance(text.trimmed()) > box.width());
        } else {
            QVERIFY(ft.lines.last().endsWith(QChar(0x2026)));
        }
    }
};

QTEST_MAIN(tst_games)
#include "tst_games.moc"
