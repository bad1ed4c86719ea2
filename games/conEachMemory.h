#pragma once

#include "pairgamemode.h"

// The memory challenge: 30 cards face down hide the 15 meanings and the 15
// English words of 15 words; two cards turned one after the other vanish when
// they are a meaning and its English word, and turn back otherwise.
class conEachMemory : public PairGameMode
{
    Q_OBJECT
public:
    explicit conEachMemory(QWidget *parent = nullptr);

    // Cell n's card, in pixels: row n div 5, column n mod 5.
    static QRect cardRect(int cell);
};
