#include "conEachMemory.h"

#include "frmMemRule.h"

#include <QPushButton>

namespace {

// The designed board, in twips: the left edge of each column, the top edge of
// each row in column 0 (column 1 lies 15 lower, columns 2 to 4 lie 30 lower),
// the size of a card.
constexpr int ColumnLeft[5] = {315, 1815, 3315, 4815, 6315};
constexpr int RowTop[6] = {645, 1410, 2175, 2955, 3735, 4515};
constexpr int ColumnDrop[5] = {0, 15, 30, 30, 30};
constexpr int CardWidth = 1440, CardHeight = 735;

} // namespace

QRect conEachMemory::cardRect(int cell)
{
    const int row = cell / 5, column = cell % 5;
    return uikit::twips(ColumnLeft[column], RowTop[row] + ColumnDrop[column], CardWidth, CardHeight);
}

conEachMemory::conEachMemory(QWidget *parent)
    : PairGameMode({.rules = {30, false, 1},
                    .columns = 5,
                    .card = &conEachMemory::cardRect,
                    .textMargins = QMargins(3, 3, 3, 3),
                    .normal = cardpictures::Look::CardBack,
                    .picked = cardpictures::Look::CardFace,
                    .title = {.title = {21, 12},
                              .section = {175, 12},
                              .sizeRight = {402, 12},
                              .linesTop = 36,
                              .linesLeft = 21,
                              .linesRight = 517},
                    .again = {405, 6},
                    .showRules = {462, 6},
                    .rulesDialog =
                        [](QWidget *owner) {
                            frmMemRule rules(owner);
                            uikit::showModal(&rules);
                        },
                    .answerMode = AnswerMode::Memory},
                   parent)
{
    Command1->resize(55, 26);
    Command2->resize(55, 26);
}
