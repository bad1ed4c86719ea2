/*
 * Builds the rules box in two passes: first the four labels and the button at fixed places scaled
 * from the texts' size in twips, then, once applyLook has set the fonts, it lays the labels out
 * again at their wrapped heights. The button and the window's bottom are pushed down when the text
 * needs more room than the design left.
 */
#include "rulesdialog.h"

#include "kit/uikit.h"

#include <QLabel>
#include <QPushButton>

RulesDialog::RulesDialog(const Texts &texts, QWidget *parent) : QDialog(parent)
{
    uikit::setupDialog(this, texts.caption, texts.widthTwips, texts.heightTwips);
    const int w = texts.widthTwips, h = texts.heightTwips;
    SkinLabel4 = uikit::skinLabel(this, QStringLiteral("SkinLabel4"), texts.heading, 240, 180, w - 480, 330);
    SkinLabel1 = uikit::skinLabel(this, QStringLiteral("SkinLabel1"), texts.rules[0], 240, 600, w - 480, 600);
    SkinLabel2 = uikit::skinLabel(this, QStringLiteral("SkinLabel2"), texts.rules[1], 240, 1260, w - 480, 1200);
    SkinLabel3 = uikit::skinLabel(this, QStringLiteral("SkinLabel3"), texts.rules[2], 240, 2520, w - 480, 600);
    Command1 =
        uikit::button(this, QStringLiteral("Command1"), QStringLiteral("返回"), (w - 1125) / 2, h - 600, 1125, 375);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    uikit::applyLook(this);

    // The heading stands out; the rules wrap within the margins, one under
    // another, and the button follows them.
    QFont heading = SkinLabel4->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() + 1);
    SkinLabel4->setFont(heading);
    SkinLabel4->setAlignment(Qt::AlignCenter);
    const int margin = uikit::px(240);
    const int width = this->width() - 2 * margin;
    int y = uikit::px(180);
    // Each label takes the height its wrapped text needs at the shared width, followed by a gap of
    // 10 pixels after the heading and 6 after each rule, so heights 20, 40, 60 and 40 from y = 12
    // end at 196, and the extra 6 below gives 202.
    for (QLabel *label : {SkinLabel4, SkinLabel1, SkinLabel2, SkinLabel3}) {
        label->setWordWrap(true);
        const int height = label->heightForWidth(width);
        label->setGeometry(margin, y, width, height);
        y += height + (label == SkinLabel4 ? 10 : 6);
    }
    y += 6;
    // The button only ever moves down: its designed place stands unless the rules reach below it.
    Command1->move(Command1->x(), qMax(Command1->y(), y));
    // Below the button the window keeps the same gap as above the heading, and it only grows,
    // never shrinks.
    const int needed = Command1->geometry().bottom() + 1 + uikit::px(180);
    if (needed > height())
        setFixedSize(this->width(), needed);
}
