#pragma once

#include "data/records.h"

#include <QPixmap>
#include <QVector>

class QLabel;
class QWidget;

// The ten phonetic symbols that ordinary fonts lack, as pictures: blue on a
// transparent background, 10 pixels wide, 13 pixels high (15 for ʃ, ŋ and
// θ), drawn for the given device pixel ratio so they stay sharp on high-DPI
// screens. index 0..9: ʌ ə ɛ æ ɔ ʃ ð ŋ θ ʒ.
constexpr int PhoneticSymbolCount = 10;
QPixmap phoneticSymbolPicture(int index, qreal devicePixelRatio = 1.0);
// The symbol a picture stands for (for tooltips and accessible names).
QString phoneticSymbol(int index);

// What one character of the phonetic code shows.
struct PhoneticCode
{
    enum Kind { End, Text, Picture } kind = End;
    QString text;     // Text: the caption
    int picture = -1; // Picture: 0..9
};
PhoneticCode decodePhoneticChar(QChar c);

// The phonetic row of a host: the bracket label yinbiaotext(0) designed into
// the host is the anchor; the row's labels yinbiaotext(1..21) and pictures
// yinbiaopic(1..21) are made when the host starts and removed when it stops,
// and every word reuses them.
class PhoneticRow
{
public:
    enum class Brackets {
        Always,             // the word view: "[" and "]" even around nothing
        OnlyWhenTranscribed // the dictionary: no brackets for an empty field
    };

    PhoneticRow(QLabel *anchor, Brackets brackets);
    ~PhoneticRow();
    PhoneticRow(const PhoneticRow &) = delete;
    PhoneticRow &operator=(const PhoneticRow &) = delete;

    // Host start: creates the elements 1..21, hidden. Does nothing when they
    // exist already.
    void create();
    // Host stop: removes every created element. Safe when there are none.
    void remove();
    bool isCreated() const { return !m_texts.isEmpty(); }

    // Lays out the Phonetic field of word after the anchor.
    void ShowPhonetic(const WordRecord &word);

    // Element n of yinbiaotext (0 is the anchor) and yinbiaopic (0 is the
    // hidden template); nullptr for an element that does not exist.
    QLabel *text(int n) const;
    QLabel *picture(int n) const;

    static constexpr int Elements = 21;
    // Pictures sit this much lower than the text line.
    static constexpr int PictureDrop = 7;

private:
    QLabel *m_anchor;
    QLabel *m_template;
    Brackets m_brackets;
    QString m_anchorCaption;
    QVector<QLabel *> m_texts; // elements 1..21 at 0..20
    QVector<QLabel *> m_pics;
};
