/*
 * Finds controls by object name and class and drives them with real mouse, key and input-method
 * events, so tests use the same paths a user's input takes. Each helper gets its control through
 * findControl, which ends the whole program when nothing matches. tabChain and
 * verifyNoWindowLeftOpen work on the application's focus and its top-level windows.
 */
#include "gui.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <QtTest>

QObject *findControl(const QObject *parent, const QString &name, const QMetaObject &type)
{
    // Returns the first descendant with this name whose class is type or derives from it; a
    // control with the same name but another class is passed over.
    for (QObject *o : parent->findChildren<QObject *>(name))
        if (type.cast(o))
            return o;
    qFatal("%s has no %s named %s", qPrintable(parent->objectName()), type.className(), qPrintable(name));
}

void click(const QWidget *window, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

void clickLine(const QWidget *window, const QString &list, int row, Qt::KeyboardModifiers modifiers)
{
    auto *l = child<QListWidget>(window, list);
    // QVERIFY returns from this function when it fails, so no click is made for a row past the
    // end.
    QVERIFY(row < l->count());
    // Scrolling first puts the line inside the viewport, so the centre of its rect is a point on
    // the screen.
    l->scrollToItem(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
}

QStringList lines(const QWidget *window, const QString &list)
{
    auto *l = child<QListWidget>(window, list);
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

void type(const QWidget *window, const QString &box, const QString &text)
{
    auto *edit = child<QLineEdit>(window, box);
    edit->setFocus();
    for (const QChar c : text) {
        // Characters below 0x80 are sent as key presses; any other character is sent alone, as a
        // committed input-method string.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(edit, &commit);
        }
    }
}

QString boxText(const QWidget *window, const QString &box)
{
    return child<QLineEdit>(window, box)->text();
}

void scrollTo(const QWidget *window, const QString &bar, int value)
{
    auto *b = child<QScrollBar>(window, bar);
    // Holding the slider down makes the position change count as a drag, and releasing it ends the
    // drag as a user's release does.
    b->setSliderDown(true);
    b->setSliderPosition(value);
    b->setSliderDown(false);
}

QStringList tabChain(QWidget *first, int limit)
{
    QWidget *window = first->window();
    // Focus and Tab only move within the active window.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    QWidget *at = QApplication::focusWidget();
    for (int i = 0; i < limit && at; ++i) {
        names.append(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        // The walk stops when focus comes back to first, when focus is lost, or after limit steps.
        // For example, a chain A, B, C and back to A gives A, B, C.
        if (at == first)
            break;
    }
    return names;
}

void verifyNoWindowLeftOpen()
{
    QStringList open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Tooltips are skipped. Every other visible window is recorded and closed before the
        // check, so the next test starts clean.
        if (!w->isVisible() || w->windowType() == Qt::ToolTip)
            continue;
        open.append(QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className())));
        w->close();
    }
    QVERIFY2(open.isEmpty(), qPrintable(QStringLiteral("windows left open: ") + open.join(QStringLiteral(", "))));
}
