/*
 * Supplies the start picture of the main window and its parts: the session's two proverb tables
 * and the draw of a row, the caption label that shrinks its font to fit before the picture's right
 * edge, the red bullet dot, and the painter of the background. IntroCaption's fit and changeEvent
 * work together through m_fitting, m_naturalSize and m_fittedSize, so the label's own font changes
 * are told apart from sizes given from outside. paintStartPicture draws in the rectangle's own
 * coordinates, and IntroPicture calls it on every paint.
 */
#include "intro.h"

#include "data/random.h"
#include "data/session.h"
#include "platform/appearance.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

void LoadProverbs()
{
    // Both tables are assigned afresh, so a second call replaces them and does not append. Each
    // holds fifteen rows, matching ProverbCount, which is the range PickProverb draws from.
    SessionState &s = session();
    s.ProverbsEnglish = {
        QStringLiteral("A lazy youth,a lousy age."),
        QStringLiteral("A road of a thousand miles begins with one step."),
        QStringLiteral("Where there is a will,there is a way."),
        QStringLiteral("Knowledge advances by steps not by leaps."),
        QStringLiteral("Study to be what you wish to seem."),
        QStringLiteral("Repetition is the mother of knowledge."),
        QStringLiteral("Reading is to the mind what exercise to the body."),
        QStringLiteral("Slow and steady wins the race."),
        QStringLiteral("Soon learnt,soon forgotten."),
        QStringLiteral("One is never too old to learn."),
        QStringLiteral("Nothing is difficult to the men who will try."),
        QStringLiteral("Not to advance is to go back."),
        QStringLiteral("Persevenrance is the only road to success."),
        QStringLiteral("Everything comes to him who waits."),
        QStringLiteral("Every man is the architect of his own fortune."),
    };
    s.ProverbsChinese = {
        QStringLiteral("少壮不努力,老大徒伤悲."),
        QStringLiteral("千里之行,始于足下."),
        QStringLiteral("有志者事竟成."),
        QStringLiteral("求知须渐进,冒进不相宜."),
        QStringLiteral("要遂凌云志,必须苦学习."),
        QStringLiteral("复习是知识之母."),
        QStringLiteral("读书益智,运动益体."),
        QStringLiteral("不懈的努力是成功的关键."),
        QStringLiteral("快学快忘."),
        QStringLiteral("活到老学到老."),
        QStringLiteral("世上无难事,只怕有心人."),
        QStringLiteral("逆水行舟,不进则退."),
        QStringLiteral("坚韧不拔乃成功必由之路."),
        QStringLiteral("有所求者,必有所得."),
        QStringLiteral("铸造命运靠自己."),
    };
}

int PickProverb(int previous)
{
    seedRandomFromClock();
    // r counts rows from 1, and r - 1 is returned. When previous is -1 the loop below never runs.
    // Otherwise a repeat is drawn again up to 1000 times, and then the next row is forced:
    // previous 3 gives r = 5, which is row 4; previous 14 gives (15 % 15) + 1 = 1, which is row 0,
    // wrapping to the first row.
    int r = int(ProverbCount * nextRandom()) + 1;
    // A degenerate random source cannot hold the draw for ever.
    for (int tries = 0; previous >= 0 && r - 1 == previous; ++tries)
        r = tries < 1000 ? int(ProverbCount * nextRandom()) + 1 : (previous + 1) % ProverbCount + 1;
    return r - 1;
}

namespace {
// Pixels kept clear between the end of a caption and the right edge.
constexpr int CaptionRightMargin = 8;
// The floor of shrinking: a text that is still too wide at 7 points is left wider than the room.
constexpr qreal CaptionMinPointSize = 7.0;
} // namespace

void IntroCaption::setCaption(const QString &text)
{
    setText(text);
    // Fitting after every new text lets a short proverb return to the line's own size after a long
    // one was shrunk, because fit starts again from m_naturalSize.
    fit();
}

void IntroCaption::holdFitting(bool hold)
{
    m_held = hold;
    // Releasing fits at once, so a text or font set while held is measured now.
    if (!hold)
        fit();
}

void IntroCaption::fit()
{
    // While held, not even adjustSize runs, so the label keeps its old size until it is released.
    if (m_held)
        return;
    adjustSize();
    const QWidget *picture = parentWidget();
    // Without a parent there is no edge to fit to. A fit already under way is not entered again,
    // because the setFont below raises a FontChange that would call fit once more.
    if (!picture || m_fitting)
        return;
    int right = picture->width();
    // The area around the picture may be narrower than the picture, so the smaller width is taken
    // as the right edge. Example: picture 548, area 500, restLeft 140 gives room 500 - 8 - 140 =
    // 352.
    if (const QWidget *area = picture->parentWidget())
        right = qMin(right, area->width());
    const int room = right - CaptionRightMargin - restLeft;
    // With no room at all, the font is left as it is rather than shrunk to the floor.
    if (room <= 0)
        return;
    m_fitting = true;
    QFont f = font();
    if (m_naturalSize > 0)
        f.setPointSizeF(m_naturalSize); // each text starts from the line's own size
    // Each step takes 0.5 point off, for at most 40 steps. Example: a 12-point line too wide for
    // its room tries 11.5, then 11, and so on, and stops at the first size that fits, or at 7. The
    // trimmed text is measured, so spaces at either end do not count.
    for (int guard = 0; guard < 40 && f.pointSizeF() > CaptionMinPointSize; ++guard) {
        if (QFontMetrics(f).horizontalAdvance(text().trimmed()) <= room)
            break;
        f.setPointSizeF(qMax(CaptionMinPointSize, f.pointSizeF() - 0.5));
    }
    // The font is set only when it changed, which avoids a needless FontChange event.
    if (f != font())
        setFont(f);
    // Recorded so that changeEvent can tell this size from one set from outside.
    m_fittedSize = f.pointSizeF();
    adjustSize();
    m_fitting = false;
}

void IntroCaption::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_fitting) {
        // A new size from outside (the base font, layout scaling) is the
        // line's own; a change of style only (italics) keeps it.
        if (font().pointSizeF() != m_fittedSize)
            m_naturalSize = font().pointSizeF();
        // Every outside font change is fitted again, whether a new size or a new style, since
        // either can change the text's width.
        fit();
    }
}

void IntroPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is always painted in this fixed rectangle from the widget's top left, whatever
    // the widget's size.
    paintStartPicture(&p, QRect(0, 0, 548, 418));
}

IntroBullet::IntroBullet(QWidget *parent) : QWidget(parent)
{
    // Only the dot is drawn; the translucent background lets the picture show around it.
    setAttribute(Qt::WA_TranslucentBackground);
    markWithoutFont(this);
}

void IntroBullet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 0, 0));
    // The dot is the largest circle that fits, centred: a 10 by 6 widget gets a 6-pixel dot
    // starting 2 pixels in.
    const qreal d = qMin(width(), height());
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

// A quill pen lying on ruled paper, in quiet blues, with the program's name.
void paintStartPicture(QPainter *painter, const QRect &rect)
{
    QPainter &p = *painter;
    // Balanced by the restore at the end, so the caller's painter keeps its own state. The clip
    // and the translate make every coordinate below relative to rect.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect);
    p.translate(rect.topLeft());
    const int w = rect.width();
    const int h = rect.height();

    // Paper: warm white fading into a pale sky blue.
    QLinearGradient paper(0, 0, 0, h);
    paper.setColorAt(0.0, QColor(0xfd, 0xfc, 0xf7));
    paper.setColorAt(0.55, QColor(0xf6, 0xf8, 0xfa));
    paper.setColorAt(1.0, QColor(0xe3, 0xec, 0xf4));
    p.fillRect(QRect(0, 0, w, h), paper);

    // A soft glow behind the caption lines.
    QRadialGradient glow(QPointF(w * 0.62, h * 0.52), w * 0.55);
    glow.setColorAt(0.0, QColor(255, 255, 255, 200));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, w, h), glow);

    // Ruled lines under the five caption lines, as in an exercise book.
    const int rules[] = {136, 184, 235, 286, 335};
    for (int y : rules) {
        QLinearGradient rule(150, 0, w - 20, 0);
        rule.setColorAt(0.0, QColor(0x9c, 0xb6, 0xcf, 0));
        rule.setColorAt(0.15, QColor(0x9c, 0xb6, 0xcf, 110));
        rule.setColorAt(1.0, QColor(0x9c, 0xb6, 0xcf, 20));
        p.setPen(QPen(QBrush(rule), 1));
        // The half pixel puts a 1-pixel line on a single pixel row instead of spreading it across
        // two under antialiasing.
        p.drawLine(QPointF(150, y + 0.5), QPointF(w - 20, y + 0.5));
    }
    // The margin line of the page.
    p.setPen(QPen(QColor(0xd9, 0x9a, 0x9a, 120), 1));
    p.drawLine(QPointF(126.5, 104), QPointF(126.5, h));

    // Gentle waves along the foot of the picture.
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        // The second wave sits 16 pixels lower and is drawn afterwards, over the first.
        const qreal base = h - 46 + i * 16;
        wave.moveTo(0, base);
        wave.cubicTo(w * 0.25, base - 18, w * 0.45, base + 14, w * 0.7, base - 4);
        wave.cubicTo(w * 0.85, base - 14, w * 0.95, base - 2, w, base - 8);
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(0xc9, 0xda, 0xea, 110) : QColor(0xaf, 0xc6, 0xdc, 120));
        p.drawPath(wave);
    }

    // The quill: a feather leaning to the right, its nib on the paper.
    p.save();
    // The quill is drawn in its own coordinates, with the nib at the origin pointing down, then
    // turned 14 degrees and scaled. The inner save keeps these transforms away from the ink and
    // the text.
    p.translate(52, 318);
    p.rotate(14);
    p.scale(0.88, 0.88);
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(-22, -60, -20, -150, 6, -210);
    vane.cubicTo(24, -160, 26, -70, 0, 0);
    QLinearGradient feather(-20, 0, 26, 0);
    feather.setColorAt(0.0, QColor(0x6f, 0x93, 0xb8));
    feather.setColorAt(0.5, QColor(0xb4, 0xcb, 0xe0));
    feather.setColorAt(1.0, QColor(0x8a, 0xa9, 0xc8));
    p.setPen(QPen(QColor(0x4d, 0x6e, 0x90), 1.2));
    p.setBrush(feather);
    p.drawPath(vane);
    // Barbs.
    p.setPen(QPen(QColor(0x4d, 0x6e, 0x90, 120), 0.8));
    for (int k = 1; k < 12; ++k) {
        const qreal y = -18.0 * k;
        // The three barbs nearest the tip (k 9 to 11) are 4 pixels shorter.
        p.drawLine(QPointF(1, y), QPointF(-12 + (k > 8 ? 4 : 0), y + 14));
        p.drawLine(QPointF(1, y), QPointF(12 - (k > 8 ? 4 : 0), y + 12));
    }
    // Shaft and nib.
    p.setPen(QPen(QColor(0x3c, 0x55, 0x70), 1.6));
    p.drawLine(QPointF(1, -200), QPointF(0, 18));
    QPainterPath nib;
    nib.moveTo(-3, 14);
    // The nib's point at (0, 30) ends up near (46, 344) after the transforms: 30 * 0.88 = 26.4,
    // turned 14 degrees to about (-6.4, 25.6), plus (52, 318). The ink stroke below starts close
    // to it.
    nib.lineTo(0, 30);
    nib.lineTo(3, 14);
    nib.closeSubpath();
    p.setBrush(QColor(0x2e, 0x3f, 0x52));
    p.setPen(Qt::NoPen);
    p.drawPath(nib);
    p.restore();

    // An ink stroke where the nib has written.
    QPainterPath ink;
    ink.moveTo(47, 346);
    ink.cubicTo(58, 338, 66, 354, 80, 343);
    ink.cubicTo(86, 339, 92, 344, 98, 341);
    p.setPen(QPen(QColor(0x2e, 0x3f, 0x52, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ink);

    // The name of the program.
    QFont title(QStringLiteral("宋体"));
    // Pixel sizes keep the painted name the same number of pixels whatever the screen's
    // resolution.
    title.setPixelSize(34);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(title);
    p.setPen(QColor(0x21, 0x42, 0x63));
    p.drawText(QRect(24, 18, 360, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("稳拿下晓英堂"));
    QFont latin(QStringLiteral("Times New Roman"));
    latin.setPixelSize(15);
    latin.setItalic(true);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(latin);
    p.setPen(QColor(0x5a, 0x78, 0x96));
    p.drawText(QRect(28, 62, 360, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quillbay  \u00b7  English words, day by day"));

    // A thin rule with a small diamond beneath the name.
    p.setPen(QPen(QColor(0x8f, 0xa9, 0xc2), 1));
    p.drawLine(QPointF(26, 90.5), QPointF(w - 26, 90.5));
    p.save();
    // The diamond sits at the middle of the rule just drawn: a 6-pixel square turned 45 degrees
    // about its centre.
    p.translate(w / 2.0, 90.5);
    p.rotate(45);
    p.setBrush(QColor(0xc0, 0x00, 0x00, 160));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(-3, -3, 6, 6));
    p.restore();

    // Restores the state saved at the start, undoing the clip and the translation for the caller.
    p.restore();
}
