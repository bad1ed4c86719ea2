/*
 * Draws ten phonetic symbols as small blue pixmaps, decodes single characters of a word's phonetic
 * code into text, pictures or an end mark, and lays them out as a row of labels after an anchor
 * label. phoneticSymbolPicture draws all ten symbols once per device pixel ratio through
 * drawSymbol and symbolFont, then hands out cached copies. Between create() and remove(),
 * PhoneticRow owns 21 text and 21 picture labels on the anchor's parent, alongside a hidden
 * template label. ShowPhonetic reuses those labels for every word, placing each element at a
 * running x position and ending with "]".
 */
#include "phonetic.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

namespace {

// The order fixes the indices: picture n from decodePhoneticChar and index n of
// phoneticSymbolPicture both mean Symbols[n].
constexpr char16_t Symbols[PhoneticSymbolCount] = {u'ʌ', u'ə', u'ɛ', u'æ', u'ɔ', u'ʃ', u'ð', u'ŋ', u'θ', u'ʒ'};
constexpr int PictureWidth = 10;
// Baseline of the symbols inside their picture: small letters end where the
// label font's letters end, seven pixels higher up.
constexpr qreal Baseline = 11.0;
// Pixel size of the symbol font: its small letters are as high as those of
// the row's labels.
constexpr qreal SymbolPixelSize = 15.0;

int pictureHeight(int index)
{
    // Indices 5, 7 and 8 (ʃ, ŋ, θ) get 15 pixels; every other symbol gets 13.
    return (index == 5 || index == 7 || index == 8) ? 15 : 13;
}

// The first installed face that has every symbol.
QFont symbolFont()
{
    // The search runs once, on the first call; later calls return the same font.
    static const QFont font = [] {
        const QStringList candidates = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                        QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")};
        const QStringList installed = QFontDatabase::families();
        for (const QString &family : candidates) {
            if (!installed.contains(family))
                continue;
            QFont f(family);
            // int(SymbolPixelSize) is 15 pixels.
            f.setPixelSize(int(SymbolPixelSize));
            f.setBold(true); // as the bold letters around them
            const QRawFont raw = QRawFont::fromFont(f);
            // A face whose raw font is invalid counts as lacking the symbols.
            bool all = raw.isValid();
            for (char16_t c : Symbols)
                all = all && raw.supportsCharacter(QChar(c));
            if (all)
                return f;
        }
        // Used when no candidate is installed or none has all ten symbols.
        QFont f; // whatever the system falls back to
        f.setPixelSize(int(SymbolPixelSize));
        f.setBold(true);
        return f;
    }();
    return font;
}

QPixmap drawSymbol(int index, qreal dpr)
{
    const int h = pictureHeight(index);
    // The pixmap's real pixels scale with dpr, e.g. at 1.5 a 10×13 picture becomes
    // qCeil(15)×qCeil(19.5) = 15×20 pixels.
    QPixmap pm(qCeil(PictureWidth * dpr), qCeil(h * dpr));
    pm.setDevicePixelRatio(dpr);
    // Filled first, so the early return below still yields a fully transparent picture.
    pm.fill(Qt::transparent);

    QPainterPath path;
    // The text starts at (0, 0) on its baseline, so br.top() is negative for the part above the
    // baseline.
    path.addText(0, 0, symbolFont(), QString(QChar(Symbols[index])));
    const QRectF br = path.boundingRect();
    if (br.isEmpty())
        return pm;
    // Keep the glyph inside the picture: narrow it to the width, and shrink it
    // whole only if it is too high.
    const qreal sy = qMin<qreal>(1.0, (h - 1.0) / br.height());
    const qreal sx = qMin<qreal>(sy, (PictureWidth - 1.0) / br.width());
    // The glyph starts on Baseline 11, is raised if its scaled bottom would pass h − 0.5, then
    // lowered if its top would pass 0.5; when both apply, the second check wins.
    qreal dy = Baseline;
    if (dy + br.bottom() * sy > h - 0.5)
        dy = h - 0.5 - br.bottom() * sy;
    if (dy + br.top() * sy < 0.5)
        dy = 0.5 - br.top() * sy;
    // Centres the scaled glyph horizontally, cancelling its left bearing br.left().
    const qreal dx = (PictureWidth - br.width() * sx) / 2 - br.left() * sx;

    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(dx, dy);
    p.scale(sx, sy);
    // The glyph is filled only, with no outline.
    p.fillPath(path, QColor(0, 0, 255));
    return pm;
}

} // namespace

QPixmap phoneticSymbolPicture(int index, qreal devicePixelRatio)
{
    // An index outside 0..9 gives a null pixmap.
    if (index < 0 || index >= PhoneticSymbolCount)
        return {};
    // The cache is keyed by the exact ratio value; each new ratio draws all ten pixmaps once, and
    // entries are never dropped.
    static QHash<qreal, QVector<QPixmap>> cache;
    // operator[] inserts an empty set for a new ratio, which the next line then fills.
    QVector<QPixmap> &set = cache[devicePixelRatio];
    if (set.isEmpty())
        for (int i = 0; i < PhoneticSymbolCount; ++i)
            set.append(drawSymbol(i, devicePixelRatio));
    return set.at(index);
}

QString phoneticSymbol(int index)
{
    if (index < 0 || index >= PhoneticSymbolCount)
        return {};
    return QString(QChar(Symbols[index]));
}

PhoneticCode decodePhoneticChar(QChar c)
{
    // kind starts as End, and only the space case keeps it.
    PhoneticCode code;
    switch (c.unicode()) {
    case u' ':
        code.kind = PhoneticCode::End;
        return code;
    // '1' shows as "a" and ';' as ",".
    case u'1':
        code.kind = PhoneticCode::Text;
        code.text = QStringLiteral("a");
        return code;
    case u';':
        code.kind = PhoneticCode::Text;
        code.text = QStringLiteral(",");
        return code;
    // The characters 2–9, 0 and = stand for pictures 0–9 in that order.
    case u'2':
        code.picture = 0;
        break;
    case u'3':
        code.picture = 1;
        break;
    case u'4':
        code.picture = 2;
        break;
    case u'5':
        code.picture = 3;
        break;
    case u'6':
        code.picture = 4;
        break;
    case u'7':
        code.picture = 5;
        break;
    case u'8':
        code.picture = 6;
        break;
    case u'9':
        code.picture = 7;
        break;
    case u'0':
        code.picture = 8;
        break;
    case u'=':
        code.picture = 9;
        break;
    // Any other character is shown as itself.
    default:
        code.kind = PhoneticCode::Text;
        code.text = QString(c);
        return code;
    }
    // Only the picture cases reach this point.
    code.kind = PhoneticCode::Picture;
    return code;
}

PhoneticRow::PhoneticRow(QLabel *anchor, Brackets brackets)
    : m_anchor(anchor), m_brackets(brackets), m_anchorCaption(anchor->text())
{
    m_anchor->setTextFormat(Qt::PlainText);
    m_anchor->adjustSize();
    // The template is made on the anchor's parent and is never deleted by remove(); picture(0)
    // returns it.
    m_template = new QLabel(m_anchor->parentWidget());
    m_template->setObjectName(QStringLiteral("yinbiaopic_0"));
    m_template->hide();
}

PhoneticRow::~PhoneticRow()
{
    remove();
}

void PhoneticRow::create()
{
    // isCreated() tests m_texts, so a second create() adds no labels.
    if (isCreated())
        return;
    QWidget *host = m_anchor->parentWidget();
    for (int n = 1; n <= Elements; ++n) {
        auto *t = new QLabel(host);
        t->setObjectName(QStringLiteral("yinbiaotext_%1").arg(n));
        t->setTextFormat(Qt::PlainText);
        t->setFont(m_anchor->font());
        t->setPalette(m_anchor->palette());
        // The text labels copy the anchor's font, palette and style sheet, so the elements look
        // like the bracket.
        t->setStyleSheet(m_anchor->styleSheet()); // the bracket's colour, also under a skin
        t->setAutoFillBackground(false);
        t->hide();
        m_texts.append(t);

        auto *p = new QLabel(host);
        p->setObjectName(QStringLiteral("yinbiaopic_%1").arg(n));
        p->setScaledContents(false);
        p->hide();
        m_pics.append(p);
    }
}

void PhoneticRow::remove()
{
    // Clearing after deleting makes isCreated() false again, so a later create() rebuilds and a
    // second remove() does nothing.
    qDeleteAll(m_texts);
    qDeleteAll(m_pics);
    m_texts.clear();
    m_pics.clear();
}

QLabel *PhoneticRow::text(int n) const
{
    if (n == 0)
        return m_anchor;
    // Before create() every n other than 0 gives nullptr.
    return (n >= 1 && n <= m_texts.size()) ? m_texts.at(n - 1) : nullptr;
}

QLabel *PhoneticRow::picture(int n) const
{
    if (n == 0)
        return m_template;
    return (n >= 1 && n <= m_pics.size()) ? m_pics.at(n - 1) : nullptr;
}

void PhoneticRow::ShowPhonetic(const WordRecord &word)
{
    // Nothing is shown before create().
    if (!isCreated())
        return;
    const QString code = word.Phonetic.text();
    const bool blank = word.Phonetic.isBlank();

    if (m_brackets == Brackets::OnlyWhenTranscribed) {
        // For an empty field, the anchor's "[" is emptied as well; otherwise its stored caption
        // comes back.
        m_anchor->setText(blank ? QString() : m_anchorCaption);
        m_anchor->adjustSize();
    }
    // An empty caption takes no room: the row starts right at the anchor.
    int x = m_anchor->x() + (m_anchor->text().isEmpty() ? 0 : m_anchor->width());
    const int top = m_anchor->y();

    // Every element is hidden first, so leftovers from a longer previous word disappear.
    for (int n = 1; n <= Elements; ++n) {
        m_texts[n - 1]->setText(QString());
        m_texts[n - 1]->hide();
        m_pics[n - 1]->hide();
    }

    const qreal dpr = m_anchor->devicePixelRatioF();
    int n = 1;
    // Position n uses either its text label or its picture label, never both. The loop stops at
    // the first End or after 20 characters, so n ends between 1 and 21 and the text label at n−1
    // remains for the closing bracket. For example, "k1t " shows k, a and t, then stops at n = 4.
    for (; n <= 20; ++n) {
        const PhoneticCode c = decodePhoneticChar(code.at(n - 1));
        if (c.kind == PhoneticCode::End)
            break;
        if (c.kind == PhoneticCode::Picture) {
            QLabel *p = m_pics[n - 1];
            const QPixmap pm = phoneticSymbolPicture(c.picture, dpr);
            p->setPixmap(pm);
            p->setAccessibleName(phoneticSymbol(c.picture));
            // The label takes the device-independent size, 10 wide whatever the ratio, so x
            // advances by the same amount on every screen.
            p->resize(pm.deviceIndependentSize().toSize());
            p->move(x, top + PictureDrop);
            p->show();
            p->raise();
            x += p->width();
        } else {
            QLabel *t = m_texts[n - 1];
            t->setText(c.text);
            t->adjustSize();
            t->move(x, top);
            t->show();
            t->raise();
            x += t->width();
        }
    }

    // The closing bracket takes the text label of the slot after the last element, which is
    // element 21 when all 20 positions were used.
    QLabel *closing = m_texts[n - 1];
    // Brackets are dropped only in OnlyWhenTranscribed mode for a blank field; Always shows "]"
    // even after an empty code.
    const bool noBrackets = m_brackets == Brackets::OnlyWhenTranscribed && blank;
    closing->setText(noBrackets ? QString() : QStringLiteral("]"));
    closing->adjustSize();
    closing->move(x, top);
    closing->setVisible(!noBrackets);
    closing->raise();
}
