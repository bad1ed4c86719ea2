/*
 * Builds the controls of the student and course dialogs at designed twip positions, gives each
 * dialog its skin and fonts, and reads the session's book catalogue for their book lists.
 * skinLabel marks its labels with a property that applyLook later looks for, so labels must be
 * made before applyLook runs. The quiet setters block a control's signals while the dialog itself
 * changes it, so handlers that treat a change as the user's choice do not fire.
 */
#include "dialogkit.h"

#include "data/session.h"
#include "platform/appearance.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace dialogkit {

void setupDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons; the fixed-size hint keeps the frame from offering resizing on Windows.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
    // With the header's rounding, 4380 by 3930 twips give (4380+7)/15 = 292 by (3930+7)/15 = 262
    // pixels.
    dialog->setFixedSize(px(widthTwips), px(heightTwips));
}

QLabel *skinLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // The property marks the label for the resizing pass in applyLook; labels made any other way
    // keep their designed size.
    label->setProperty("skinLabel", true);
    label->setGeometry(twips(x, y, w, h));
    return label;
}

QLineEdit *lockedBox(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // NoFocus keeps the box out of the tab order, so focus moves only between the controls the
    // user can work.
    box->setFocusPolicy(Qt::NoFocus);
    // The grey of a box the user cannot edit (&H00E0E0E0).
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: #e0e0e0; }"));
    box->setGeometry(twips(x, y, w, h));
    return box;
}

QListWidget *listBox(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setGeometry(twips(x, y, w, h));
    return list;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without auto-default a button does not become the Enter button merely by taking focus; Enter
    // goes to the one button a dialog sets as default.
    b->setAutoDefault(false);
    b->setGeometry(twips(x, y, w, h));
    return b;
}

QScrollBar *vScroll(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(name);
    bar->setPageStep(1);
    // A range of 1 to 1 until a dialog knows how many sections there are; setScrollQuietly widens
    // it.
    bar->setRange(1, 1);
    bar->setGeometry(twips(x, y, w, h));
    return bar;
}

void applyLook(QDialog *dialog)
{
    ApplySkin(dialog);
    SetFormFonts(dialog);
    // The faces that stand in for 宋体 here run a little wider and taller
    // than the design allowed for: a caption that would be cut grows to fit,
    // around its centre line.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->property("skinLabel").toBool())
            continue;
        QRect r = label->geometry();
        const QSize need = label->sizeHint();
        if (need.width() > r.width())
            r.setWidth(need.width());
        if (need.height() > r.height())
            r.adjust(0, -(need.height() - r.height()) / 2, 0, (need.height() - r.height() + 1) / 2);
        label->setGeometry(r);
    }
}

int bookCount()
{
    const SessionState &s = session();
    // A count below 0 reads as 0, and one above the books loaded is cut to Books.size(), so
    // indexing Books below it stays in range.
    return qBound(0, int(s.CatalogInfo.BookCount), int(s.Books.size()));
}

void fillBookList(QListWidget *list)
{
    const QSignalBlocker block(list);
    list->clear();
    const int n = bookCount();
    for (int i = 0; i < n; ++i)
        list->addItem(session().Books[i].Title.trimmed());
}

int findBook(const Text20 &fileName)
{
    const int n = bookCount();
    for (int i = 0; i < n; ++i)
        if (session().Books[i].FileName == fileName)
            return i;
    return -1;
}

void selectQuietly(QListWidget *list, int row)
{
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
    if (row >= 0)
        list->scrollToItem(list->item(row));
}

void setScrollQuietly(QScrollBar *bar, int maximum, int value)
{
    const QSignalBlocker block(bar);
    // The maximum never falls below the minimum: with minimum 1 and 0 sections the range is 1 to
    // 1. setValue then clamps the value into the range, as QScrollBar does, without the handler
    // hearing of it.
    bar->setMaximum(qMax(bar->minimum(), maximum));
    bar->setValue(value);
}

} // namespace dialogkit
