/*
 * Lays out a dictation sheet on A4 at the device's own resolution: distances are given in
 * millimetres and turned into device pixels, so the sheet comes out alike on a PDF writer or a
 * printer. paintDictationSheet draws the question pages and then the answer pages, and an English
 * prompt or answer is drawn with its phonetic through drawPhoneticCode, which scales the word
 * view's symbol pictures to the font. shuffledWords gives callers a random order to ask the words
 * in.
 */
#include "dictationsheet.h"

#include "phonetic.h"

#include "data/random.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

// The word view's phonetic row: its label font is 15.75 pt (21 pixels at
// 96 dpi); a symbol picture is 10 pixels wide and sits 7 pixels below the
// text line. On paper the same proportions hold for any font size.
constexpr qreal ViewFontPixels = 21.0;

QFont sheetFont(qreal pointSize, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont phoneticFont(qreal pointSize)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    return f;
}

} // namespace

qreal drawPhoneticCode(QPainter &painter, const QPointF &topLeft, const QString &code, const QFont &font)
{
    painter.save();
    painter.setFont(font);
    // In the view's blue, as its labels and symbol pictures are.
    painter.setPen(QColor(0, 0, 255));
    const QFontMetricsF metrics(font, painter.device());
    // The font's size in the device's pixels against the view's 21 pixels.
    const qreal s = font.pointSizeF() * painter.device()->logicalDpiY() / 72.0 / ViewFontPixels;
    qreal x = topLeft.x();
    const auto text = [&](const QString &t) {
        painter.drawText(QPointF(x, topLeft.y() + metrics.ascent()), t);
        x += metrics.horizontalAdvance(t);
    };
    text(QStringLiteral("["));
    // For example, 10.5 pt at 96 dpi is 14 pixels, so s is 2/3 and ratio 2; at 600 dpi it is 87.5
    // pixels, s about 4.17 and ratio 9. Pictures are asked for at twice s, rounded up and at least
    // 1, so they are scaled down from a larger picture rather than blown up.
    const qreal ratio = std::max<qreal>(1.0, std::ceil(s * 2));
    for (qsizetype i = 0; i < qMin<qsizetype>(code.size(), 20); ++i) {
        const PhoneticCode c = decodePhoneticChar(code.at(i));
        if (c.kind == PhoneticCode::End)
            break;
        if (c.kind == PhoneticCode::Text) {
            text(c.text);
            continue;
        }
        const QPixmap pm = phoneticSymbolPicture(c.picture, ratio);
        // Dividing by ratio gives the picture's size in view pixels, which s then scales to this
        // font.
        const QSizeF size(pm.width() / ratio * s, pm.height() / ratio * s);
        painter.drawPixmap(QRectF(QPointF(x, topLeft.y() + 7 * s), size), pm, QRectF(pm.rect()));
        x += size.width();
    }
    text(QStringLiteral("]"));
    painter.restore();
    return x - topLeft.x();
}

QList<WordRecord> shuffledWords(QList<WordRecord> words)
{
    // Swaps each place, from the last down, with the place RandomBetween picks from 0 to it; the
    // list is taken by value, so the caller's list keeps its order.
    for (qsizetype i = words.size() - 1; i > 0; --i)
        words.swapItemsAt(i, RandomBetween(0, int(i)));
    return words;
}

bool paintDictationSheet(QPagedPaintDevice *device, const DictationSheet &sheet)
{
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Device pixels per millimetre; with the margins set to zero, the printed box runs 18–192 mm
    // across and 14–283 mm down from the paper's edge.
    const qreal mm = device->logicalDpiY() / 25.4;
    const qreal left = 18 * mm, right = 192 * mm, top = 14 * mm, bottom = 283 * mm;
    const qreal headerHeight = 24 * mm;
    // The rows share what the 24 mm header leaves: 245 mm over 25 rows is 9.8 mm a row.
    const qreal rowHeight = (bottom - top - headerHeight) / DictationSheet::RowsPerPage;
    const QFont titleFont = sheetFont(14, true);
    const QFont lineFont = sheetFont(10.5);
    const QFont rowFont = sheetFont(12);
    const QFont englishFont = phoneticFont(12);
    const QFont codeFont = phoneticFont(10.5);
    const QString date = sheet.date.isValid() ? sheet.date.toString(QStringLiteral("yyyy年M月d日")) : QString();
    // Pages run questions first, then as many answer pages; 60 words give 3 question pages and 6
    // in all, and no words still give one of each, with only their headers.
    const int pagesOfQuestions = sheet.questionPages();
    const qreal numberWidth = 12 * mm;
    const qreal promptWidth = 86 * mm;
    const qreal blankLeft = left + numberWidth + promptWidth + 4 * mm;

    for (int page = 0; page < sheet.pages(); ++page) {
        if (page > 0)
            device->newPage();
        const bool answers = page >= pagesOfQuestions;
        // Block picks this page's 25 words: for 60 words, page index 4 is an answer page with
        // block 1, the words numbered 26 to 50.
        const int block = answers ? page - pagesOfQuestions : page;
        // Title line: the sheet, the book and sections, the date, the name.
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        const QString heading = (answers ? QStringLiteral("默写答案  ") : QStringLiteral("默写纸  ")) + sheet.title;
        // The heading is cut with an ellipsis so that it leaves 30 mm for the page number drawn at
        // the right of the same box.
        painter.drawText(QRectF(left, top, right - left, 10 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(titleFont, device).elidedText(heading, Qt::ElideRight, right - left - 30 * mm));
        painter.setFont(lineFont);
        painter.drawText(QRectF(left, top, right - left, 10 * mm), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("第 %1/%2 页").arg(block + 1).arg(pagesOfQuestions));
        const QString nameText = sheet.name.isEmpty() ? QStringLiteral("姓名：________________")
                                                      : QStringLiteral("姓名：%1").arg(sheet.name);
        const QString dateText =
            date.isEmpty() ? QStringLiteral("日期：________________") : QStringLiteral("日期：%1").arg(date);
        const QString prompt = sheet.prompt == DictationSheet::Prompt::Chinese ? QStringLiteral("看中文写英文")
                                                                               : QStringLiteral("看英文写中文");
        painter.drawText(QRectF(left, top + 11 * mm, right - left, 8 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                         dateText + QStringLiteral("      ") + nameText);
        painter.drawText(QRectF(left, top + 11 * mm, right - left, 8 * mm), Qt::AlignRight | Qt::AlignVCenter,
                         answers ? QStringLiteral("共 %1 词").arg(sheet.words.size())
                                 : prompt + QStringLiteral("，共 %1 词").arg(sheet.words.size()));
        painter.setPen(QPen(Qt::black, 0.4 * mm));
        painter.drawLine(QPointF(left, top + headerHeight - 3 * mm), QPointF(right, top + headerHeight - 3 * mm));

        for (int r = 0; r < DictationSheet::RowsPerPage; ++r) {
            // The row's place on the sheet gives the word and its number; a last page that is not
            // full stops early.
            const qsizetype index = qsizetype(block) * DictationSheet::RowsPerPage + r;
            if (index >= sheet.words.size())
                break;
            const WordRecord &w = sheet.words.at(index);
            const qreal y = top + headerHeight + r * rowHeight;
            const qreal baseline = y + rowHeight * 0.72;
            painter.setPen(Qt::black);
            painter.setFont(rowFont);
            const QString number = QString::number(index + 1) + QStringLiteral(". ");
            painter.drawText(
                QPointF(left + numberWidth - QFontMetricsF(rowFont, device).horizontalAdvance(number), baseline),
                number);
            const qreal x = left + numberWidth + 2 * mm;
            const QFontMetricsF rowMetrics(rowFont, device);
            // Draws the trimmed English, then a 2 mm gap and the phonetic if there is one, and
            // returns where the drawing ends.
            const auto english = [&](qreal at) {
                painter.setFont(englishFont);
                const QFontMetricsF em(englishFont, device);
                painter.drawText(QPointF(at, baseline), w.English.trimmed());
                qreal end = at + em.horizontalAdvance(w.English.trimmed()) + 2 * mm;
                // The phonetic's top is set one code-font ascent above the baseline so that its
                // letters stand on the row's baseline.
                if (!w.Phonetic.isBlank())
                    end += drawPhoneticCode(painter, QPointF(end, baseline - QFontMetricsF(codeFont, device).ascent()),
                                            w.Phonetic.text(), codeFont);
                return end;
            };
            const auto chinese = [&](qreal at, qreal width) {
                painter.setFont(rowFont);
                painter.drawText(QPointF(at, baseline),
                                 rowMetrics.elidedText(w.Chinese.trimmed(), Qt::ElideRight, width));
            };
            if (answers) {
                const qreal end = english(x);
                // The meaning starts at the answer column, 120 mm from the paper's edge, or 3 mm
                // after an English that reaches past it, and is cut to the space left.
                chinese(qMax(end + 3 * mm, blankLeft), right - qMax(end + 3 * mm, blankLeft));
                painter.setPen(QPen(QColor(200, 200, 200), 0.15 * mm));
                painter.drawLine(QPointF(left, y + rowHeight - 0.5 * mm), QPointF(right, y + rowHeight - 0.5 * mm));
                continue;
            }
            if (sheet.prompt == DictationSheet::Prompt::Chinese)
                chinese(x, promptWidth);
            else
                english(x);
            // The ruled blank for the answer.
            painter.setPen(QPen(Qt::black, 0.25 * mm));
            painter.drawLine(QPointF(blankLeft, baseline + 1 * mm), QPointF(right, baseline + 1 * mm));
        }
    }
    return painter.end();
}
