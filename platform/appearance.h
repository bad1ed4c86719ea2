#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class QWidget;

// The look of the windows: the skin (a Qt style sheet in qbsk.lib), the one
// base font of a window's controls, and proportional scaling of the main
// window's controls.

// Registers the font substitutions that let the designed faces resolve on
// this system: 宋体 and System to the Noto CJK faces, Times New Roman to a
// serif, Arial to a sans; bold 宋体 is drawn from the regular face, as 宋体
// has no bold face. Call it before the first text is measured (at the latest
// before the first window); safe to call more than once; ApplySkin and
// SetFormFonts call it themselves.
void RegisterFontSubstitutions();

// The skin file (qbsk.lib in the shipped files' folder), named once at start.
void SetSkinFile(const QString &path);
// Loads the skin file and applies it to window. Without the file (or when it
// cannot be read, or none was named) the window keeps its default look.
void ApplySkin(QWidget *window);

// The program's string table (texts 950 to 954: base font name, size, bold,
// first and second fallback name).
using StringTable = QMap<int, QString>;
StringTable programStringTable();

// Brings the fonts of window and of every control in it to the base font of
// the string table. A control that already uses the base face at a smaller
// size keeps its font; controls marked without a font (markWithoutFont) are
// skipped. When a setting cannot be read or applied, the fallback names take
// over. The second form takes the table to use (tests).
void SetFormFonts(QWidget *window);
void SetFormFonts(QWidget *window, const StringTable &table);
// The same for controls added to window after SetFormFonts (with the
// program's string table): window keeps its font, each control takes the
// base font as SetFormFonts would have given it.
void SetControlFonts(QWidget *window, const QList<QWidget *> &controls);

// True when a face of this name (or one of its substitutes) is installed.
bool fontNameUsable(const QString &name);

// Marks a control that has no font of its own (a shape): SetFormFonts skips
// it and SaveLayout records no font size for it.
void markWithoutFont(QWidget *control);

// The controls of a window in collection order: every named widget, also
// inside plain containers; not the parts of composite controls (lists,
// mode controls), not the menus, not other windows.
QList<QWidget *> formControls(QWidget *window);

// Positions, sizes and font sizes of a window's controls, captured as the
// reference for scaling.
struct LayoutEntry
{
    float value[5] = {0, 0, 0, 0, 0}; // left, top, width, height, font size (0: no font)
};
struct SavedLayout
{
    float width = 0; // inner size at the last capture; 0 before the first
    float height = 0;
    QVector<LayoutEntry> entries; // one per control of formControls(client)
};

// Records the inner size of client (the window's client area) and the
// geometry and font size of every control in it.
void SaveLayout(QWidget *client, SavedLayout *layout);
// Scales every control by the ratio of client's current inner size to the
// recorded one: horizontal measures by the width ratio, vertical measures and
// font sizes by the height ratio. Does nothing while the window is minimised;
// captures first when nothing has been captured yet.
void ScaleLayout(QWidget *client, SavedLayout *layout);
