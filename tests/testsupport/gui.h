#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Finding and working the controls of a window as a user does. A control
// that is not there ends the test program with its name: every later step
// would be meaningless.

QObject *findControl(const QObject *parent, const QString &name, const QMetaObject &type);
template <typename T> T *child(const QObject *parent, const QString &name)
{
    return static_cast<T *>(findControl(parent, name, T::staticMetaObject));
}

// A left click on the named push button.
void click(const QWidget *window, const QString &button);
// A click on a line of a list box, where the line is drawn.
void clickLine(const QWidget *window, const QString &list, int row, Qt::KeyboardModifiers modifiers = {});
// The lines of a list box.
QStringList lines(const QWidget *window, const QString &list);
// Types into a text box: Latin letters as key presses, other text as an
// input method commits it (how Chinese arrives from a pinyin method).
void type(const QWidget *window, const QString &box, const QString &text);
// The text of a text box.
QString boxText(const QWidget *window, const QString &box);
// Sets a scroll bar's value as a drag of its thumb does.
void scrollTo(const QWidget *window, const QString &bar, int value);

// The object names of the widgets the Tab key reaches from first, in order,
// until it comes back to first (at most limit steps).
QStringList tabChain(QWidget *first, int limit = 64);

// For every GUI test's cleanup(): fails the test when a top-level window it
// opened is still open (and closes it, so the next test starts clean).
void verifyNoWindowLeftOpen();
