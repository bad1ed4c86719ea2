#pragma once

#include <QLabel>
#include <QListWidget>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

// The pieces every window is built from, so that each window looks and
// behaves alike: the dialogs' set-up and look, the controls placed at their
// designed positions, the modes' title line, and the one path by which any
// window shows a modal dialog. Designed positions and sizes are in twips; 15
// twips make one pixel.
namespace uikit {

inline int px(int twips)
{
    return (twips + 7) / 15;
}
inline QRect twips(int x, int y, int w, int h)
{
    return QRect(px(x), px(y), px(w), px(h));
}

// ---- Modal dialogs and message boxes

// Shows a dialog modally and returns its result. Every window shows its
// dialogs this way; a test hook, when set, sees each dialog right before it
// runs (to act on it once its event loop is running).
int showModal(QDialog *dialog);
using ModalHook = std::function<void(QDialog *)>;
// Sets the hook (an empty function removes it) and returns the one it replaces.
ModalHook setModalHook(ModalHook hook);

// The window a message box belongs to, so that it takes the skin and sits over
// it: the modal dialog in front, else the program's main window, else the
// active window.
QWidget *ownerWindow();
// Registers the program's main window (it unregisters itself when destroyed).
void setMainWindow(QWidget *window);

// ---- Dialogs

// A modal, fixed-size dialog with a caption and a close box only. The
// designed size is the size of the client area, so no frame a window
// manager adds can clip the controls; with a parent Qt centres the dialog
// on it and keeps it off the task bar.
void setupDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips);
// The skin and the base font every dialog takes when it loads; a caption that
// the faces standing in for 宋体 make too wide or tall grows to fit (a
// word-wrapped one only downwards, keeping its width).
void applyLook(QDialog *dialog);

// A list of lines of which one is always selected while it has any: no click
// or key takes the selection away or leaves it on another line than the
// current one. lineChosen tells of the user's choice: a click on a line (also
// on the line already selected) or a move with the keys. Lines selected by
// the program (selectQuietly) are not the user's choice.
class ChoiceList : public QListWidget
{
    Q_OBJECT
public:
    explicit ChoiceList(QWidget *parent = nullptr);

    // While the button is down the lines stay where they are: a line brought
    // into view under the pointer would take the highlight from the line
    // pressed. The line comes into view when the button is released.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    void lineChosen(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_rowAtPress = -1;
    bool m_pressed = false;
    QPersistentModelIndex m_scrollLater;
};

// Builders that place a named control at a designed geometry (twips). Labels
// show their text as plain text; buttons, lists and scroll bars take the
// keyboard focus with Tab.
QLabel *skinLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h);
QLineEdit *lockedBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
// A box for typing an English answer: it asks for Latin, non-predictive input
// and takes no input method, so a Chinese input method left on neither
// composes in it nor takes its Enter.
QLineEdit *answerBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
ChoiceList *listBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h);
// A spinner: a short vertical scroll bar whose upper arrow lowers the value.
// With the focus, ↑ and ↓ change it as the arrows do.
QScrollBar *vScroll(QWidget *parent, const QString &name, int x, int y, int w, int h);

// Fills a list with the trimmed titles of the books, first to last.
void fillBookList(QListWidget *list);
// Selects a line without it counting as the user's choice.
void selectQuietly(QListWidget *list, int row);
// Sets range and value without running the value handler.
void setScrollQuietly(QScrollBar *bar, int maximum, int value);

// ---- The modes

// A label at a position in pixels that shows its text as plain text.
QLabel *plainLabel(QWidget *parent, const QString &name, int x, int y);
// The control's own text colour, set in its own style so that the window's
// skin, which gives every label one colour, does not take it over.
void setTextColor(QWidget *w, const QColor &color);
// A push button of a mode: 55 × 28 pixels at a position in pixels.
QPushButton *modeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y);
// A number shown green on black, centred, as the modes show the current word.
QLabel *counterLabel(QWidget *parent, const QString &name, const QRect &geometry);
// A framed pale panel behind a part of a mode, below its other controls.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry);

// A picture that acts as a button: a click with the left button, or Space or
// Enter while it has the focus, runs clicked. It takes the focus with Tab and
// shows it with a frame.
class PictureButton : public QLabel
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
// The round picture with a triangle pointing left or right that the modes use
// for the previous and the next word; drawn for a device pixel ratio.
QPixmap arrowPicture(bool right, qreal devicePixelRatio);

// The title line of the modes: titletext(0) (the book's title), titletext(1)
// and titletext(2) (right-aligned), SimSun 10.5 pt in red over two red lines
// (Line1, Line2).
class TitleLine
{
public:
    // Positions in pixels: the left edges of the first two labels, the right
    // edge of the third, their tops, and the top of the two lines (3 pixels
    // apart) that run from left to right.
    struct Layout
    {
        QPoint title;
        QPoint section;
        QPoint sizeRight;
        int linesTop = 44;
        int linesLeft = 10;
        int linesRight = 535;
    };
    TitleLine(QWidget *mode, const Layout &layout);

    // Section runs: "第 N 节  " and "共 S 节 W 词".
    void showSection(const QString &title, qint32 section, qint32 sections, qint32 wordCount);
    // Range runs: "从第 A 节 到 B 节测试" and nothing.
    void showRange(const QString &title, qint32 fromSection, qint32 toSection);
    // The same from the session: CurrentLibrary, CurrentStudent's section or
    // CurrentTestRange.
    void showSection();
    void showRange();

    QLabel *titletext[3];

private:
    void showTitle(const QString &title);
};

// The texts of the title line.
QString sectionTitle(qint32 section);
QString sizeTitle(qint32 sections, qint32 wordCount);
QString rangeTitle(qint32 fromSection, qint32 toSection);

} // namespace uikit
