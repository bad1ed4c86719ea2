#pragma once

#include <QPixmap>

// The pictures of the multiple-choice mode, drawn for a device pixel ratio so
// that they stay crisp on any screen.

// The picture in front of option number (1..4): a round button with the number
// that chooses it from the keyboard. side is its width and height in pixels.
QPixmap optionPicture(int number, int side, qreal devicePixelRatio);

// The mark beside the right option (a green tick) and beside a wrong choice
// (a red cross), side pixels square.
QPixmap rightMark(int side, qreal devicePixelRatio);
QPixmap wrongMark(int side, qreal devicePixelRatio);
