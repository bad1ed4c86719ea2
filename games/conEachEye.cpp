#include "conEachEye.h"

#include "frmEyeRule.h"

#include <QPushButton>

namespace {

// The designed grid, in twips: the left edge of each column, the top edge of
// each row, the size of a card.
constexpr int ColumnLeft[5] = {345, 1860, 3375, 4890, 6405};
constexpr int RowTop[10] = {420, 915, 1425, 1935, 2445, 2940, 3450, 3960, 4470, 4980};
constexpr int CardWidth = 1515, CardHeight = 510;

} // namespace

QRect conEachEye::cardRect(int cell)
{
    using uikit::px;
    const int row = cell / 5, column = cell % 5;
    const int left = px(ColumnLeft[column]), top = px(RowTop[row]);
    // Two rows of the design overlap their neighbours by a pixel: there the
    // card ends where the next row starts, so that every edge shows.
    int bottom = px(RowTop[row] + CardHeight);
    if (row + 1 < 10)
        bottom = qMin(bottom, px(RowTop[row + 1]));
    return QRect(left, top, px(ColumnLeft[column] + CardWidth) - left, bottom - top);
}

conEachEye::conEachEye(QWidget *parent)
    : PairGameMode({.rules = {50, true, 0},
                    .columns = 5,
                    .card = &conEachEye::cardRect,
                    .textMargins = QMargins(3, 2, 3, 1),
                    .normal = cardpictures::Look::RuledCard,
                    .picked = cardpictures::Look::RuledRed,
                    .title = {.title = {23, 2},
                              .section = {175, 2},
                              .sizeRight = {402, 2},
                              .linesTop = 24,
                              .linesLeft = 23,
                              .linesRight = 528},
                    .again = {412, 1},
                    .showRules = {470, 1},
                    .rulesDialog =
                        [](QWidget *owner) {
                            frmEyeRule rules(owner);
                            uikit::showModal(&rules);
                        }},
                   parent)
{
    Command1->resize(55, 21);
    Command2->resize(55, 21);
}
