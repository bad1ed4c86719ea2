#pragma once

#include "pairgamemode.h"

// The eye challenge: the 25 meanings and the 25 English words of 25 words on
// 50 cells in random order; a meaning and its English word clicked one after
// the other vanish.
class conEachEye : public PairGameMode
{
    Q_OBJECT
public:
    explicit conEachEye(QWidget *parent = nullptr);

    // Cell n's card, in pixels: row n div 5, column n mod 5, edge to edge.
    static QRect cardRect(int cell);
};
