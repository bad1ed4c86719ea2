/*
 * Tests how forms get their fonts and skin. It covers the substitutions for the designed faces,
 * the string-table font settings and their fallbacks, which controls SetFormFonts resets, and
 * loading the skin style sheet. It also tests caption fitting, the answer box's input-method
 * handling, and how ScaleLayout stretches a saved layout when the client area is resized. label()
 * makes a named label with its own face and size, so a test can see whether that font was
 * replaced. table() builds the five font rows 950 to 954, leaving out any row given as a null
 * string.
 */
#include "kit/uikit.h"
#include "platform/appearance.h"
#include "tests/testsupport/testsupport.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &family, int size)
{
    auto *l = new QLabel(QStringLiteral("标签"), parent);
    l->setObjectName(QLatin1String(name));
    QFont f(family);
    f.setPointSize(size);
    l->setFont(f);
    return l;
}

StringTable table(const QString &name, const QString &size, const QString &bold, const QString &fallback1,
                  const QString &fallback2)
{
    StringTable t;
    // The rows hold the face name, the size, the bold flag, the first fallback face and the second
    // fallback face, in the order programStringTableHoldsTheFontSettings checks them.
    const QList<QPair<int, QString>> rows{{950, name}, {951, size}, {952, bold}, {953, fallback1}, {954, fallback2}};
    for (const auto &row : rows)
        if (!row.second.isNull())
            t.insert(row.first, row.second);
    return t;
}

} // namespace

class tst_appearance : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    // The substitutions are registered once, before any test, because every font check below
    // relies on them.
    void initTestCase() { RegisterFontSubstitutions(); }

    // 宋体 has no bold face: bold 宋体 is the regular face drawn heavier,
    // so one face of the CJK font serves all its text.
    void boldSongIsDrawnFromTheRegularFace()
    {
        QFont bold(QStringLiteral("宋体"));
        bold.setPointSize(14);
        bold.setBold(true);
        const QFontInfo info(bold);
        // QFontInfo reports the face that was actually matched, so these checks see the
        // substitution rather than the requested name.
        QCOMPARE(info.family(), QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(info.styleName(), QStringLiteral("Regular"));
        QVERIFY(info.bold()); // drawn heavier
        QCOMPARE(QFontDatabase::styles(QStringLiteral("Noto Serif CJK SC")), QStringList{QStringLiteral("Regular")});
        // Other faces keep their weights.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Noto Sans CJK SC")).contains(QStringLiteral("Bold")));
    }

    void programStringTableHoldsTheFontSettings()
    {
        const StringTable t = programStringTable();
        QCOMPARE(t.value(950), QStringLiteral("宋体"));
        QCOMPARE(t.value(951), QStringLiteral("10"));
        QCOMPARE(t.value(952), QStringLiteral("False"));
        QCOMPARE(t.value(953), QStringLiteral("Times New Roman"));
        QCOMPARE(t.value(954), QStringLiteral("System"));
    }

    void designedFacesResolveToInstalledFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("宋体") << QStringLiteral("宋体");
        QTest::addRow("Times New Roman") << QStringLiteral("Times New Roman");
        QTest::addRow("System") << QStringLiteral("System");
    }
    void designedFacesResolveToInstalledFonts()
    {
        QFETCH(QString, name);
        // The unknown name is the negative case, which shows that fontNameUsable does not accept
        // every name.
        QVERIFY(fontNameUsable(name));
        QVERIFY(!fontNameUsable(QStringLiteral("No Such Face 123")));
    }

    void chineseRendersInTheBaseFace()
    {
        QFont f(QStringLiteral("宋体"), 10);
        // inFont checks the resolved font itself, not a fallback font, and the family name
        // confirms that it is a CJK face.
        QVERIFY(QFontMetrics(f).inFont(QChar(0x665A))); // 晓
        QVERIFY(QFontInfo(f).family().contains(QLatin1String("CJK")));
    }

    // Which controls get the base font and which keep their own.
    void setFormFontsRule_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        // A control keeps its font only when its face is the base face and its size is below the
        // base 10; a different face is reset even when smaller. So 宋体 9 is kept, while 宋体 10, 宋体
        // 12 and System 8 all become 宋体 10.
        QTest::addRow("same face, smaller: kept") << QStringLiteral("宋体") << 9 << true;
        QTest::addRow("same face, same size: reset") << QStringLiteral("宋体") << 10 << false;
        QTest::addRow("same face, larger: reset") << QStringLiteral("宋体") << 12 << false;
        QTest::addRow("other face, smaller: reset") << QStringLiteral("System") << 8 << false;
    }
    void setFormFontsRule()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(bool, kept);
        QDialog form;
        QWidget *control = label(&form, "SkinLabel1", family, size);
        QFont bold = control->font();
        bold.setBold(true);
        // Bold is set so a kept font can be told from a reset one, because a reset also clears
        // bold.
        control->setFont(bold);
        SetFormFonts(&form);
        QCOMPARE(form.font().family(), QStringLiteral("宋体"));
        QCOMPARE(form.font().pointSize(), 10);
        if (kept) {
            QCOMPARE(control->font().pointSize(), size);
            QVERIFY(control->font().bold());
        } else {
            QCOMPARE(control->font().family(), QStringLiteral("宋体"));
            QCOMPARE(control->font().pointSize(), 10);
            QVERIFY(!control->font().bold());
        }
    }

    void setFormFontsReachesNestedControlsButNotFontlessOnes()
    {
        QDialog form;
        auto *frame = new QFrame(&form);
        frame->setObjectName(QStringLiteral("Frame1"));
        QLabel *inner = label(frame, "inner", QStringLiteral("System"), 14);
        QLabel *shape = label(&form, "Shape1_0", QStringLiteral("System"), 14);
        // markWithoutFont keeps SetFormFonts away from this label, so it keeps 14 points.
        markWithoutFont(shape);
        auto *list = new QListWidget(&form);
        list->setObjectName(QStringLiteral("List1"));
        SetFormFonts(&form);
        // The label inside the frame is reached through the frame, so nesting does not hide it.
        QCOMPARE(inner->font().pointSize(), 10);
        QCOMPARE(shape->font().pointSize(), 14);
        QCOMPARE(list->font().family(), QStringLiteral("宋体"));
        QVERIFY(formControls(&form).contains(list));
        // formControls lists the list box but not its viewport, the child widget that every scroll
        // area has.
        QVERIFY(!formControls(&form).contains(list->viewport()));
    }

    void setFormFontsFallback_data()
    {
        QTest::addColumn<StringTable>("strings");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        const QString tnr = QStringLiteral("Times New Roman");
        const QString sys = QStringLiteral("System");
        // Each row gives the table, then the face and size the form ends up with; the label starts
        // at 12 points.
        QTest::addRow("all good") << table(QStringLiteral("宋体"), "10", "False", tnr, sys) << QStringLiteral("宋体")
                                  << 10;
        QTest::addRow("unknown face: first fallback")
            << table(QStringLiteral("No Such Face 123"), "10", "False", tnr, sys) << tnr << 10;
        // One bad setting rejects the configured face: a size that is not a number sends even a
        // good face to the first fallback.
        QTest::addRow("bad size: fallback replaces a good face")
            << table(QStringLiteral("宋体"), "ten", "False", tnr, sys) << tnr << 12;
        // Without the bold row the face also falls back, yet the size 11 is still applied.
        QTest::addRow("missing bold: fallback replaces a good face")
            << table(QStringLiteral("宋体"), "11", QString(), tnr, sys) << tnr << 11;
        // The fallbacks are tried in order; the first is skipped when its face is unknown or its
        // row is missing.
        QTest::addRow("first fallback unknown too: second")
            << table(QStringLiteral("No Such Face 123"), "10", "False", QStringLiteral("Nor This 456"), sys) << sys
            << 10;
        QTest::addRow("first fallback missing: second")
            << table(QStringLiteral("No Such Face 123"), "10", "False", QString(), sys) << sys << 10;
    }
    void setFormFontsFallback()
    {
        QFETCH(StringTable, strings);
        QFETCH(QString, family);
        QFETCH(int, size);
        QDialog form;
        QLabel *control = label(&form, "Label1", QStringLiteral("Liberation Sans"), 12);
        SetFormFonts(&form, strings);
        QCOMPARE(form.font().family(), family);
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSize(), size); // a size that cannot be read leaves it as it was
    }

    void setFormFontsReadsBold()
    {
        QDialog form;
        QLabel *control = label(&form, "Label1", QStringLiteral("System"), 12);
        SetFormFonts(&form, table(QStringLiteral("宋体"), "10", "True", "Times New Roman", "System"));
        QVERIFY(control->font().bold());
        SetFormFonts(&form, table(QStringLiteral("宋体"), "10", "true", "Times New Roman", "System"));
        // The comparison is case-sensitive, so "true" reads as not bold.
        QVERIFY(!control->font().bold()); // only the word True counts
    }

    void applySkinLoadsTheSkinFile()
    {
        TestEnvironment env;
        QDialog form;
        // The environment points the skin at qbsk.lib in its folder, which does not exist yet.
        ApplySkin(&form);
        QVERIFY(form.styleSheet().isEmpty()); // no file: default look
        const QByteArray sheet = "QDialog { background-color: #123456; }";
        QFile file(env.path(QStringLiteral("qbsk.lib")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet);
        file.close();
        ApplySkin(&form);
        QCOMPARE(form.styleSheet(), QString::fromUtf8(sheet));
        // Polishing applies the style sheet to the palette, so the sheet's background colour can
        // be read back.
        form.ensurePolished();
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    }

    void shippedSkinParsesAndApplies()
    {
        TestEnvironment env;
        QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/qbsk.lib"), env.path(QStringLiteral("qbsk.lib"))));
        // Any warning that mentions a style sheet, in any letter case and with or without the
        // space, fails the test, so a parse error in the shipped skin is caught.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("(?i)style ?sheet")));
        QDialog form;
        auto *button = new QPushButton(QStringLiteral("确定"), &form);
        button->setObjectName(QStringLiteral("Command1"));
        ApplySkin(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The colours are read after the window is exposed, from the palettes that the shipped
        // sheet sets.
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0xf2, 0xf5, 0xf8));
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0x1e, 0x32, 0x46));
    }

    void applyLookFitsCaptions()
    {
        TestEnvironment env;
        QDialog form;
        // uikit takes positions and sizes in units of fifteen to a pixel, as the expected geometry
        // shows: 150, 600 and 3000 become 10, 40 and 200.
        uikit::setupDialog(&form, QStringLiteral("规则"), 4440, 4005);
        QLabel *line = uikit::skinLabel(&form, QStringLiteral("line"), QStringLiteral("一行很长的说明文字放不下"), 150,
                                        150, 600, 120);
        QLabel *paragraph =
            uikit::skinLabel(&form, QStringLiteral("paragraph"),
                             QStringLiteral("一段要折行的说明文字，比它的宽度长得多，所以要占好几行才能全部显示出来。"),
                             150, 600, 3000, 300);
        paragraph->setWordWrap(true);
        uikit::applyLook(&form);
        // One line grows to its text; a paragraph keeps its width and takes
        // the height of all its lines, from the same top.
        QCOMPARE(line->width(), line->sizeHint().width());
        // The paragraph was given (150, 600) and a width of 3000, which become (10, 40) and 200.
        // Its given height of 300 would be 20 pixels, one line, so a taller result shows it took
        // the height of its wrapped text.
        QCOMPARE(paragraph->geometry().topLeft(), QPoint(10, 40));
        QCOMPARE(paragraph->width(), 200);
        QVERIFY(paragraph->height() > 20);
        QCOMPARE(paragraph->height(), paragraph->heightForWidth(200));
    }

    void answerBoxTakesLatinTypingAndEnterWhateverTheInputMethod()
    {
        QWidget form;
        QLineEdit *box = uikit::answerBox(&form, QStringLiteral("answer"), 150, 150, 3000, 375);
        QSignalSpy entered(box, &QLineEdit::returnPressed);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setFocus();
        // An input method asks the box with the focus, as the platform does:
        // it is told to keep out, and to offer Latin only.
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        // The query goes to the focus object the way a platform input method sends it.
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        QCOMPARE(query.value(Qt::ImEnabled), QVariant(false));
        const auto hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
        QVERIFY(hints.testFlags(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText));
        // In the same units, 150, 150, 3000 and 375 give 10, 10, 200 and 25.
        QCOMPARE(box->geometry(), QRect(10, 10, 200, 25));

        QTest::keyClicks(box, QStringLiteral("apple"));
        // Composing text left over from an input method does not take Enter.
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        // A preedit "ni" is left uncommitted; Return must still fire returnPressed exactly once,
        // and the text must stay "apple" without the composed letters.
        QCoreApplication::sendEvent(box, &composing);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(entered.size(), 1);
        QCOMPARE(box->text(), QStringLiteral("apple"));
    }

    void scaleLayout()
    {
        QWidget client;
        client.resize(400, 300);
        QLabel *a = label(&client, "a", QStringLiteral("宋体"), 10);
        a->setGeometry(40, 30, 100, 20);
        auto *combo = new QComboBox(&client);
        combo->setObjectName(QStringLiteral("combo"));
        combo->setGeometry(10, 100, 80, 22);
        QLabel *shape = label(&client, "shape", QStringLiteral("宋体"), 10);
        markWithoutFont(shape);
        shape->setGeometry(200, 200, 10, 10);

        SavedLayout layout;
        // With nothing captured yet, ScaleLayout first captures the current layout, so the scale
        // is 1 and nothing moves; the captured width is 400.
        ScaleLayout(&client, &layout); // before any capture: captures, scales by 1
        QCOMPARE(a->geometry(), QRect(40, 30, 100, 20));
        QCOMPARE(layout.width, 400.0f);

        SaveLayout(&client, &layout);
        // Three controls are captured: a, combo and shape. shape, the fontless label, has 0 saved
        // at index 4.
        QCOMPARE(layout.entries.size(), 3);
        QCOMPARE(layout.entries[2].value[4], 0.0f);
        // a is moved away so the next call visibly puts the captured geometry back.
        a->setGeometry(0, 0, 5, 5);
        ScaleLayout(&client, &layout); // same size: the captured layout back
        QCOMPARE(a->geometry(), QRect(40, 30, 100, 20));
        QCOMPARE(a->font().pointSizeF(), 10.0);

        client.resize(800, 450);
        // The width doubles (400 to 800) and the height grows by 1.5 (300 to 450). So a at (40,
        // 30, 100, 20) becomes (80, 45, 200, 30), and its 10 points become 15.
        ScaleLayout(&client, &layout);
        QCOMPARE(a->geometry(), QRect(80, 45, 200, 30));
        QCOMPARE(a->font().pointSizeF(), 15.0);               // fonts follow the height ratio
        QCOMPARE(combo->geometry(), QRect(20, 150, 160, 22)); // a combo box keeps its height
        // The fontless label still moves and resizes, from (200, 200, 10, 10) to (400, 300, 20,
        // 15), but its font stays at 10.
        QCOMPARE(shape->geometry(), QRect(400, 300, 20, 15));
        QCOMPARE(shape->font().pointSizeF(), 10.0);
    }
};

QTEST_MAIN(tst_appearance)
#include "tst_appearance.moc"
