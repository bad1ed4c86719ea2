#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The card pictures of the pair games, drawn by the program in the colours of
// the skin, for a device pixel ratio so that they stay sharp on a high-density
// screen. size is in logical pixels; the image is size × devicePixelRatio
// device pixels and carries that ratio.
namespace cardpictures {

enum class Look {
    RuledCard, // the eye challenge's card: pale, with grey rules, edge to edge with its neighbours
    RuledRed,  // the same card picked: a red frame inside its edge
    CardBack,  // the memory challenge's face-down card: a patterned back with rounded corners
    CardFace,  // its turned card: a plain pale face, the corners outside it transparent
};

QImage draw(Look look, QSize size, qreal devicePixelRatio);

// The colours, for the tests and for the texts drawn on the cards.
inline const QColor frameRed{192, 0, 0}; // the program's dark red
inline const QColor ruledPaper{252, 252, 246};
inline const QColor ruledEdge{168, 180, 192};
inline const QColor facePaper{253, 252, 245};

} // namespace cardpictures
