#include "appearance.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <fontconfig/fontconfig.h>

static void initAppearanceResources()
{
    // The resource lives in this static library; referencing its initialiser
    // keeps the linker from dropping it.
    static const bool done = [] {
        Q_INIT_RESOURCE(appearance);
        return true;
    }();
    Q_UNUSED(done);
}

// 宋体 has a regular face only: its bold is the regular face drawn heavier,
// as on the desktops the windows were designed for. The face standing in for
// it here comes in several weights; the program uses its regular one and lets
// bold be drawn from it. So every bold 宋体 text looks alike, and the program
// opens one face of that 20 MB font file instead of two (each face opened
// costs about 4 MB of memory).
static void useRegularSongFace()
{
    static const char rule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>Noto Serif CJK SC</string></patelt></pattern>
    </rejectfont>
    <acceptfont>
      <pattern>
        <patelt name="family"><string>Noto Serif CJK SC</string></patelt>
        <patelt name="weight"><const>regular</const></patelt>
      </pattern>
    </acceptfont>
  </selectfont>
</fontconfig>
)";
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    // On any failure the system's configuration stays as it is.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rule), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config); // takes its own reference
    FcConfigDestroy(config);
}

void RegisterFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    useRegularSongFace();
    const QStringList cjkSerif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList cjkSans{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), cjkSerif);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), cjkSerif);
    QFont::insertSubstitutions(QStringLiteral("System"), cjkSans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

namespace {
QString &skinFile()
{
    static QString path;
    return path;
}
} // namespace

void SetSkinFile(const QString &path)
{
    skinFile() = path;
}

void ApplySkin(QWidget *window)
{
    RegisterFontSubstitutions();
    initAppearanceResources(); // the skin's pictures
    if (!window)
        return;
    if (skinFile().isEmpty())
        return;
    QFile file(skinFile());
    if (!file.open(QIODevice::ReadOnly))
        return; // no skin: the default look
    window->setStyleSheet(QString::fromUtf8(file.readAll()));
}

StringTable programStringTable()
{
    initAppearanceResources();
    StringTable table;
    QFile file(QStringLiteral(":/appearance/stringtable.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        if (tab > 0 && ok)
            table.insert(number, line.mid(tab + 1));
    }
    return table;
}

bool fontNameUsable(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (QFontDatabase::hasFamily(name))
        return true;
    const QStringList substitutes = QFont::substitutes(name);
    for (const QString &s : substitutes)
        if (QFontDatabase::hasFamily(s))
            return true;
    return false;
}

static const char NoFontProperty[] = "qbNoFont";

void markWithoutFont(QWidget *control)
{
    control->setProperty(NoFontProperty, true);
}

static bool hasFont(const QWidget *w)
{
    return !w->property(NoFontProperty).toBool();
}

// A composite control whose inner widgets are its own business.
static bool isComposite(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           w->inherits("ModeControl");
}

static void collectControls(QObject *parent, QList<QWidget *> *out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
            continue;
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            // An unnamed plain container (such as a main window's client
            // area) is looked through; other unnamed widgets are parts.
            const QMetaObject *mo = w->metaObject();
            if (mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject)
                collectControls(w, out);
            continue;
        }
        out->append(w);
        if (!isComposite(w))
            collectControls(w, out);
    }
}

QList<QWidget *> formControls(QWidget *window)
{
    QList<QWidget *> out;
    if (window)
        collectControls(window, &out);
    return out;
}

void SetFormFonts(QWidget *window)
{
    SetFormFonts(window, programStringTable());
}

// The base font of a window from the string table, with the fallback names
// when a setting cannot be read or applied; sets it on the window, then on
// each control that takes it.
static void applyBaseFont(QWidget *window, const StringTable &table, const QList<QWidget *> &controls)
{
    RegisterFontSubstitutions();
    if (!window)
        return;
    int fontSize = 0;
    bool fontBold = false;
    QString fontName;
    bool error = false; // raised by any step that fails; tested once

    bool ok = table.contains(951);
    const int size = table.value(951).trimmed().toInt(&ok);
    if (ok)
        fontSize = size;
    else
        error = true;

    if (table.contains(952))
        fontBold = table.value(952) == QLatin1String("True");
    else
        error = true;

    if (table.contains(950))
        fontName = table.value(950);
    else
        error = true;

    // Each setter applies what it can and says whether it worked.
    auto setSize = [&fontSize](QFont *f) {
        if (fontSize <= 0)
            return false;
        f->setPointSize(fontSize);
        return true;
    };
    auto setName = [](QFont *f, const QString &name) {
        if (!fontNameUsable(name))
            return false;
        f->setFamily(name);
        return true;
    };

    QFont wf = window->font();
    if (!setSize(&wf))
        error = true;
    wf.setBold(fontBold);
    if (!setName(&wf, fontName))
        error = true;
    window->setFont(wf);

    if (error) {
        bool failed = !table.contains(953);
        if (!failed)
            fontName = table.value(953);
        if (failed || !setName(&wf, fontName)) {
            if (table.contains(954))
                fontName = table.value(954);
            setName(&wf, fontName);
        }
        window->setFont(wf);
    }

    for (QWidget *c : controls) {
        if (!hasFont(c))
            continue;
        QFont f = c->font();
        if (f.family() == fontName && f.pointSizeF() < fontSize)
            continue;
        setSize(&f);
        setName(&f, fontName);
        f.setBold(fontBold);
        c->setFont(f);
    }
}

void SetFormFonts(QWidget *window, const StringTable &table)
{
    applyBaseFont(window, table, formControls(window));
}

void SetControlFonts(QWidget *window, const QList<QWidget *> &controls)
{
    applyBaseFont(window, programStringTable(), controls);
}

void SaveLayout(QWidget *client, SavedLayout *layout)
{
    if (!client || !layout)
        return;
    layout->width = float(client->width());
    layout->height = float(client->height());
    const QList<QWidget *> controls = formControls(client);
    layout->entries = QVector<LayoutEntry>(controls.size());
    for (int i = 0; i < controls.size(); ++i) {
        const QWidget *c = controls[i];
        LayoutEntry &e = layout->entries[i];
        e.value[0] = float(c->x());
        e.value[1] = float(c->y());
        e.value[2] = float(c->width());
        e.value[3] = float(c->height());
        e.value[4] = hasFont(c) ? float(c->font().pointSizeF()) : 0.0f;
    }
}

void ScaleLayout(QWidget *client, SavedLayout *layout)
{
    if (!client || !layout || client->window()->isMinimized())
        return;
    if (layout->width == 0) {
        layout->width = float(client->width());
        layout->height = float(client->height());
    }
    if (layout->width == 0 || layout->height == 0)
        return;
    const float rx = float(client->width()) / layout->width;
    const float ry = float(client->height()) / layout->height;
    const QList<QWidget *> controls = formControls(client);
    const int n = qMin(int(controls.size()), int(layout->entries.size()));
    for (int i = 0; i < n; ++i) {
        QWidget *c = controls[i];
        const LayoutEntry &e = layout->entries[i];
        const int height = qobject_cast<QComboBox *>(c) ? c->height() : qRound(ry * e.value[3]);
        c->setGeometry(qRound(rx * e.value[0]), qRound(ry * e.value[1]), qRound(rx * e.value[2]), height);
        if (hasFont(c) && e.value[4] > 0) {
            QFont f = c->font();
            f.setPointSizeF(ry * e.value[4]);
            c->setFont(f);
        }
    }
}
