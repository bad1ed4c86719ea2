/*
 * Tests the phonetic row: the table that turns each code character into text, a symbol picture or
 * the end of the row; the symbol pictures drawn at two pixel ratios; and the labels laid out after
 * a bracket label. Host builds a parent widget holding the bracket, creates the row's labels,
 * shows the window and feeds codes through ShowPhonetic. visibleRow reads back which labels are
 * visible, in left-to-right order. The layout tests check each label's position against the
 * bracket's right edge, and check where the closing bracket lands.
 */
#include "study/phonetic.h"
#include "tests/testsupport/testsupport.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {

// A host with its bracket label at the word view's anchor.
struct Host
{
    // Parent of the bracket label and, after create, of the row's labels; createAndRemoveElements
    // finds those labels as children of the host widget.
    QWidget widget;
    // Owned by widget as a Qt child. It is declared before row because row's constructor receives
    // it, and members are initialised in declaration order.
    QLabel *anchor;
    PhoneticRow row;

    // Brackets decides whether the bracket stays when the code is empty; dictionaryBrackets and
    // wordViewKeepsBracketsAroundNothing show both behaviours.
    explicit Host(PhoneticRow::Brackets brackets) : anchor(makeAnchor(&widget)), row(anchor, brackets)
    {
        // The width leaves room for twenty code positions plus the closing bracket after the
        // bracket at x 188.
        widget.resize(545, 400);
        // create must run before ShowPhonetic. In createAndRemoveElements, text(n) is null once
        // the labels are gone.
        row.create();
        widget.show();
    }
    static QLabel *makeAnchor(QWidget *parent)
    {
        auto *l = new QLabel(QStringLiteral("["), parent);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPointSizeF(15.75);
        f.setBold(true);
        l->setFont(f);
        // Every layout expectation is measured from this label's x, y and width, so moving it
        // moves the whole row.
        l->move(188, 145);
        return l;
    }
    // Only the code matters here; the English and meaning fields stay fixed.
    void show(const QString &code) { row.ShowPhonetic(word("w", code, "义")); }

    // The visible elements in order of position: 't' + caption or 'p' + picture.
    QStringList visibleRow() const
    {
        QList<QPair<int, QString>> items;
        // Both the caption and the picture label of each index are checked, because either one may
        // be the visible element at that position.
        for (int n = 1; n <= PhoneticRow::Elements; ++n) {
            if (row.text(n)->isVisible())
                items.append({row.text(n)->x(), QStringLiteral("t") + row.text(n)->text()});
            if (row.picture(n)->isVisible())
                items.append({row.picture(n)->x(), QStringLiteral("p") + row.picture(n)->accessibleName()});
        }
        // Sorting by x gives screen order rather than index order; layout checks that a text and a
        // picture at the same index are never both visible.
        std::sort(items.begin(), items.end(), [](auto &a, auto &b) { return a.first < b.first; });
        QStringList out;
        for (auto &i : items)
            out.append(i.second);
        return out;
    }
};

} // namespace

class tst_phonetic : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, so a Host's window left showing fails the test that made it.
    void cleanup() { verifyNoWindowLeftOpen(); }

    void codeTable_data()
    {
        QTest::addColumn<QChar>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("picture");
        // Kind is compared as an int so the enum needs no metatype registration; the picture
        // column only matters for Picture rows.
        QTest::addRow("space ends") << QChar(' ') << int(PhoneticCode::End) << "" << -1;
        QTest::addRow("1 is a") << QChar('1') << int(PhoneticCode::Text) << "a" << -1;
        QTest::addRow("; is a comma") << QChar(';') << int(PhoneticCode::Text) << "," << -1;
        // Ten characters map to pictures 0 to 9 in order: '2' gives picture 0 and '=' gives
        // picture 9, matching the symbol named in each row's title.
        const char codes[] = "234567890=";
        const char *symbols[] = {"ʌ", "ə", "ɛ", "æ", "ɔ", "ʃ", "ð", "ŋ", "θ", "ʒ"};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("%c is %s", codes[i], symbols[i]) << QChar(codes[i]) << int(PhoneticCode::Picture) << "" << i;
        QTest::addRow("letters stand for themselves") << QChar('k') << int(PhoneticCode::Text) << "k" << -1;
        QTest::addRow("stress mark") << QChar('\'') << int(PhoneticCode::Text) << "'" << -1;
        QTest::addRow("colon") << QChar(':') << int(PhoneticCode::Text) << ":" << -1;
    }
    void codeTable()
    {
        QFETCH(QChar, code);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, picture);
        const PhoneticCode c = decodePhoneticChar(code);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.text, text);
        // Text and End rows carry -1 in the picture column, but that value is never compared; only
        // picture codes must name an index.
        if (kind == PhoneticCode::Picture) {
            QCOMPARE(c.picture, picture);
        }
    }

    void symbolPictures_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addRow("normal screen") << 1.0;
        QTest::addRow("high-DPI screen") << 2.0;
    }
    void symbolPictures()
    {
        // At each pixel ratio, the logical size stays 10 wide, while the pixel size scales: at
        // ratio 2 a 13-high symbol is 20 by 26 pixels.
        QFETCH(qreal, dpr);
        QSet<QByteArray> distinct;
        for (int i = 0; i < PhoneticSymbolCount; ++i) {
            const QPixmap pm = phoneticSymbolPicture(i, dpr);
            const int h = (i == 5 || i == 7 || i == 8) ? 15 : 13; // ʃ ŋ θ are taller
            QCOMPARE(pm.deviceIndependentSize().toSize(), QSize(10, h));
            QCOMPARE(pm.size(), QSize(qRound(10 * dpr), qRound(h * dpr)));
            // Drawn at full resolution: blue ink on a transparent ground.
            const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            // Each pixel is either fully clear or pure blue at any alpha, so antialiased edges may
            // be partly transparent but never tinted.
            int ink = 0, clear = 0, solid = 0;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.alpha() == 0) {
                        ++clear;
                        continue;
                    }
                    ++ink;
                    if (c.alpha() >= 192)
                        ++solid;
                    QCOMPARE(c.red(), 0);
                    QCOMPARE(c.green(), 0);
                    QCOMPARE(c.blue(), 255);
                }
            }
            // At least 8 inked pixels per logical pixel area, e.g. 32 at ratio 2, so an empty
            // picture fails; the message names the symbol.
            QVERIFY2(ink >= 8 * dpr * dpr, qPrintable(phoneticSymbol(i)));
            // A symbol, not a filled box.
            QVERIFY(clear > 0);
            // For a 10 by 13 symbol at ratio 1 that is at most 65 near-opaque pixels out of 130.
            QVERIFY(solid <= img.width() * img.height() / 2);
            // Raw image bytes are compared, so two symbols drawn identically would collapse into
            // one set entry and fail the count below.
            distinct.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
        }
        QCOMPARE(distinct.size(), PhoneticSymbolCount);
    }

    void createAndRemoveElements()
    {
        QWidget host;
        auto *anchor = new QLabel(QStringLiteral("["), &host);
        PhoneticRow row(anchor, PhoneticRow::Brackets::Always);
        row.create();
        // create makes labels 1 to 21 for both text and picture, all hidden until something is
        // shown; index 22 must not exist.
        for (int n = 1; n <= 21; ++n) {
            QVERIFY(host.findChild<QLabel *>(QStringLiteral("yinbiaotext_%1").arg(n)));
            QVERIFY(host.findChild<QLabel *>(QStringLiteral("yinbiaopic_%1").arg(n)));
            QVERIFY(!row.text(n)->isVisible());
        }
        QVERIFY(!host.findChild<QLabel *>(QStringLiteral("yinbiaotext_22")));
        // A second remove must be harmless after the labels are gone.
        row.remove();
        row.remove();                                      // already stopped
        QCOMPARE(host.findChildren<QLabel *>().size(), 2); // the bracket and the hidden template
        QVERIFY(!row.text(1));
        // ShowPhonetic after remove has no labels to place and must return quietly.
        row.ShowPhonetic(word("w", "12", "")); // nothing to lay out, nothing breaks
    }

    void layout_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("shown");
        // Expected rows list 't' plus caption or 'p' plus picture name, ending with the closing
        // bracket; in "k1t;" the 1 shows as a and the ; as a comma.
        QTest::addRow("letters, a and comma") << "k1t;" << QStringList{"tk", "ta", "tt", "t,", "t]"};
        QTest::addRow("pictures") << "k5t" << QStringList{"tk", "pæ", "tt", "t]"};
        QTest::addRow("empty field") << "" << QStringList{"t]"};
        // The space stops the row, so "8ing" after it never appears.
        QTest::addRow("space ends the row") << "b1t 8ing" << QStringList{"tb", "ta", "tt", "t]"};
        QStringList all20;
        for (int i = 0; i < 10; ++i)
            all20 << "tk"
                  << "pə";
        // Twenty codes fill positions 1 to 20, putting the closing bracket at index 21, the last
        // element create makes.
        QTest::addRow("all twenty positions") << "k3k3k3k3k3k3k3k3k3k3" << (all20 << "t]");
    }
    void layout()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        Host host(PhoneticRow::Brackets::Always);
        host.show(code);
        QCOMPARE(host.visibleRow(), shown);
        QVERIFY(host.anchor->isVisible());
        QCOMPARE(host.anchor->text(), QStringLiteral("["));

        // Elements follow one another without gap or overlap from the
        // bracket's right edge; pictures 7 pixels below the text line.
        int x = host.anchor->x() + host.anchor->width();
        // The closing bracket is always the last element, so its index equals the expected count:
        // for "k5t" it is text(4).
        const int closing = shown.size();
        for (int n = 1; n <= closing; ++n) {
            QLabel *t = host.row.text(n);
            QLabel *p = host.row.picture(n);
            QVERIFY(!(t->isVisible() && p->isVisible()));
            QLabel *e = t->isVisible() ? t : p;
            QVERIFY2(e->isVisible(), qPrintable(QString::number(n)));
            QCOMPARE(e->x(), x);
            // Pictures sit 7 pixels lower than the bracket's top; text labels share the bracket's
            // y.
            QCOMPARE(e->y(), host.anchor->y() + (e == p ? 7 : 0));
            if (e == p)
                QCOMPARE(p->size(), p->pixmap().deviceIndependentSize().toSize());
            x += e->width();
        }
        QCOMPARE(host.row.text(closing)->text(), QStringLiteral("]"));
    }

    void shorterAfterLongerLeavesNothingBehind()
    {
        Host host(PhoneticRow::Brackets::Always);
        // Twenty codes first, then two: positions 4 to 21 must be hidden again, or stale labels
        // would show after the shorter row.
        host.show("k3k3k3k3k3k3k3k3k3k3");
        host.show("5p");
        QCOMPARE(host.visibleRow(), (QStringList{"pæ", "tp", "t]"}));
    }

    void dictionaryBrackets()
    {
        // OnlyWhenTranscribed hides both brackets for an empty code by emptying the anchor's text.
        Host host(PhoneticRow::Brackets::OnlyWhenTranscribed);
        host.show("");
        QCOMPARE(host.visibleRow(), QStringList{});
        QVERIFY(host.anchor->text().isEmpty());

        // The lookup after a failed one: the bracket is back and the first
        // symbol starts right after it.
        host.show("8is");
        QCOMPARE(host.anchor->text(), QStringLiteral("["));
        QCOMPARE(host.visibleRow(), (QStringList{"pð", "ti", "ts", "t]"}));
        QCOMPARE(host.row.picture(1)->x(), host.anchor->x() + host.anchor->width());
        // The anchor regains its width with its text, so the first picture is not placed against a
        // zero-width label.
        QVERIFY(host.anchor->width() > 0);
    }

    void wordViewKeepsBracketsAroundNothing()
    {
        Host host(PhoneticRow::Brackets::Always);
        // Always keeps "[" and puts "]" at position 1, right against the bracket, even with
        // nothing between them.
        host.show("");
        QCOMPARE(host.anchor->text(), QStringLiteral("["));
        QCOMPARE(host.row.text(1)->text(), QStringLiteral("]"));
        QCOMPARE(host.row.text(1)->x(), host.anchor->x() + host.anchor->width());
    }
};

// QTEST_MAIN gives the widget tests a full application object, unlike the guiless main used for
// the tool tests.
QTEST_MAIN(tst_phonetic)
#include "tst_phonetic.moc"
