#pragma once

#include "data/records.h"

#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QWidget;

// Small pieces shared by the student and course dialogs. Designed positions
// and sizes are in twips; 15 twips make one pixel.
namespace dialogkit {

inline int px(int twips)
{
    return (twips + 7) / 15;
}
inline QRect twips(int x, int y, int w, int h)
{
    return QRect(px(x), px(y), px(w), px(h));
}

// A modal, fixed-size dialog with a caption and a close box only. The
// designed size is the size of the client area, so no frame a window
// manager adds can clip the controls; with a parent Qt centres the dialog
// on it and keeps it off the task bar.
void setupDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips);

// Builders that place a named control at a designed geometry (twips).
QLabel *skinLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h);
QLineEdit *lockedBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
QListWidget *listBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h);
QScrollBar *vScroll(QWidget *parent, const QString &name, int x, int y, int w, int h);

// The skin and the base font every dialog takes when it loads.
void applyLook(QDialog *dialog);

// Number of books the catalogue lists (the custom library included), never
// more than the session holds.
int bookCount();
// Fills a list box with the trimmed titles of the books, first to last.
void fillBookList(QListWidget *list);
// 0-based index of the first book whose file name equals fileName (whole
// 20-character fields), or -1.
int findBook(const Text20 &fileName);

// Selects a line without it counting as the user's choice.
void selectQuietly(QListWidget *list, int row);
// Sets range and value without running the value handler.
void setScrollQuietly(QScrollBar *bar, int maximum, int value);

} // namespace dialogkit
