// Every mode takes its keys the moment it shows, however the learner reached
// it: from another mode that held the keyboard, from the menu by keyboard or
// by mouse, after a dialog or after a message box. The keys go through the
// window as the window system delivers them (shortcuts first, then the
// widget with the focus).
#include "core/frmMain.h"
#include "data/dictionary.h"
#include "data/students.h"
#include "games/conEachDrop.h"
#include "games/conEachEye.h"
#include "games/conEachMemory.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"
#include "platform/realservices.h"
#include "practice/conEachOption.h"
#include "practice/conEachType.h"
#include "study/conDict.h"
#include "study/conWordsView.h"
#include "tests/testsupport/testsupport.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

namespace {

constexpr qint32 Variant = 5;

enum class Way { FromMode, MenuByKeyboard, MenuByMouse, AfterDialog, AfterMessageBox };

QAction *action(frmMain &w, const QString &name)
{
    auto *a = w.findChild<QAction *>(name);
    if (!a)
        qFatal("no menu item %s", qPrintable(name));
    return a;
}

// The menu of the bar that holds a menu item.
QMenu *menuOf(frmMain &w, QAction *item)
{
    for (QAction *top : w.menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(item))
            return top->menu();
    qFatal("no menu holds %s", qPrintable(item->objectName()));
}

// A key as the window system delivers it to the main window.
void key(frmMain &w, Qt::Key k)
{
    QTest::keyClick(w.windowHandle(), k);
}

void keys(frmMain &w, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(w.windowHandle(), c.toLatin1());
}

// Alt, → to the menu, ↓ to open it, ↓ to the item, Enter.
void chooseByKeyboard(frmMain &w, const QString &name)
{
    QAction *item = action(w, name);
    QMenu *menu = menuOf(w, item);
    QMenuBar *bar = w.menuBar();
    key(w, Qt::Key_Alt);
    QTRY_COMPARE(QApplication::focusWidget(), bar);
    while (bar->activeAction() != menu->menuAction())
        QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    while (menu->activeAction() != item)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void chooseByMouse(frmMain &w, const QString &name)
{
    QAction *item = action(w, name);
    QMenu *menu = menuOf(w, item);
    QMenuBar *bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The main window active again after a dialog or a box closed, as a window
// manager makes it (the offscreen platform leaves no window active).
void backToTheWindow(frmMain &w)
{
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A mode that holds the keyboard in its text box: the command is run and a
// letter typed there.
void leaveTheKeyboardIn(frmMain &w, const QString &command)
{
    action(w, command)->trigger();
    QWidget *box = QApplication::focusWidget();
    QVERIFY2(qobject_cast<QLineEdit *>(box), qPrintable(command));
    key(w, Qt::Key_X);
    QCOMPARE(qobject_cast<QLineEdit *>(box)->text(), QStringLiteral("x"));
}

// Whether the mode on show answers its keys: a key of the mode is pressed
// through the window and its effect looked for.
using Probe = std::function<bool(frmMain &)>;

bool choiceProbe(frmMain &w)
{
    conEachOption *m = w.conEachOption1;
    key(w, Qt::Key(Qt::Key_1 + m->run().current().Answer - 1));
    return m->run().position() == 2;
}

struct ModeCase
{
    QString command;
    QString previous; // the mode before it, with the keyboard in its box
    Probe probe;
};

QMap<QString, ModeCase> modeCases()
{
    const QString dictation = QStringLiteral("menuListenType");
    return {
        {QStringLiteral("word view"),
         {QStringLiteral("menuView"), dictation,
          [](frmMain &w) {
              key(w, Qt::Key_Right);
              return w.conWordsView1->currwordtext->text() == QLatin1String("2");
          }}},
        {QStringLiteral("type-in"),
         {QStringLiteral("menuType"), QStringLiteral("menuToolDict"),
          [](frmMain &w) {
              keys(w, QStringLiteral("w1"));
              key(w, Qt::Key_Return);
              return w.conEachType1->run().position() == 2;
          }}},
        {QStringLiteral("choice"), {QStringLiteral("menuEachSelect1"), QStringLiteral("menuType"), choiceProbe}},
        {QStringLiteral("listening choice"),
         {QStringLiteral("menuListenSel"), QStringLiteral("menuToolDict"), choiceProbe}},
        {QStringLiteral("eye"),
         {QStringLiteral("menuEachEye"), dictation,
          [](frmMain &w) {
              key(w, Qt::Key_Right);
              return w.conEachEye1->focusCell() == 1;
          }}},
        {QStringLiteral("memory"),
         {QStringLiteral("menuMemory"), dictation,
          [](frmMain &w) {
              key(w, Qt::Key_Right);
              return w.conEachMemory1->focusCell() == 1;
          }}},
        {QStringLiteral("reaction"),
         {QStringLiteral("menuSpeed"), dictation,
          [](frmMain &w) {
              keys(w, QStringLiteral("ab"));
              return w.conEachDrop1->inputenglish->text() == QLatin1String("ab");
          }}},
        {QStringLiteral("dictionary"),
         {QStringLiteral("menuToolDict"), dictation,
          [](frmMain &w) {
              keys(w, QStringLiteral("ab"));
              return w.conDict1->searchtext->text() == QLatin1String("ab");
          }}},
    };
}

} // namespace

class tst_modekeys : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void everyModeTakesItsKeysAtOnce_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("way");
        const QList<QPair<QString, Way>> ways{
            {QStringLiteral("from another mode"), Way::FromMode},
            {QStringLiteral("menu by keyboard"), Way::MenuByKeyboard},
            {QStringLiteral("menu by mouse"), Way::MenuByMouse},
            {QStringLiteral("after a dialog"), Way::AfterDialog},
            {QStringLiteral("after a message box"), Way::AfterMessageBox},
        };
        for (const QString &mode : modeCases().keys())
            for (const auto &[wayName, way] : ways)
                QTest::addRow("%s, %s", qPrintable(mode), qPrintable(wayName)) << mode << int(way);
    }
    void everyModeTakesItsKeysAtOnce()
    {
        QFETCH(QString, mode);
        QFETCH(int, way);
        const ModeCase c = modeCases().value(mode);
        TestEnvironment env;
        writeCatalog(env.path(CatalogFileName), {{QStringLiteral("测试书"), QStringLiteral("e01.lib"), 100}}, Variant);
        writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("测试书"), numberedWords(100), Variant);
        QVERIFY(LoadCatalog());
        const SessionState &s = session();
        QVERIFY(writeDictionary(
            env.path(DictionaryFileName),
            buildDictionary(env.folder(), s.CatalogInfo.Version, s.Books.first(s.CatalogInfo.BookCount - 1), Variant)
                .bytes));
        session().CurrentStudent.Name = QStringLiteral("小明");
        session().CurrentStudent.BookFile = QStringLiteral("e01.lib");
        session().CurrentStudent.Section = 1;
        QVERIFY(AddStudent());

        frmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.StopIntro();

        switch (Way(way)) {
        case Way::FromMode:
            leaveTheKeyboardIn(w, c.previous);
            action(w, c.command)->trigger();
            break;
        case Way::MenuByKeyboard: // a fresh start: nothing had the keyboard
            chooseByKeyboard(w, c.command);
            break;
        case Way::MenuByMouse:
            leaveTheKeyboardIn(w, c.previous);
            chooseByMouse(w, c.command);
            break;
        case Way::AfterDialog:
            // 课程选择 confirmed hides the mode that held the keyboard.
            leaveTheKeyboardIn(w, c.previous);
            env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
            chooseByMouse(w, QStringLiteral("menuSelect"));
            backToTheWindow(w);
            chooseByMouse(w, c.command);
            break;
        case Way::AfterMessageBox: {
            // A real box of the program over the mode that held the keyboard,
            // closed with Enter.
            leaveTheKeyboardIn(w, c.previous);
            QtMessagePresenter boxes(uikit::ownerWindow);
            const Services saved = services();
            services().messages = &boxes;
            QTimer::singleShot(0, [] {
                if (QWidget *box = QApplication::activeModalWidget())
                    QTest::keyClick(box, Qt::Key_Return);
            });
            ShowWarning(QStringLiteral("本节词汇不足25个词,不能进行此项练习!"));
            services() = saved;
            backToTheWindow(w);
            chooseByMouse(w, c.command);
            break;
        }
        }
        QVERIFY(w.isActiveWindow());
        QVERIFY2(c.probe(w),
                 qPrintable(QStringLiteral("the keys of %1 went to %2")
                                .arg(mode, QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                       : QStringLiteral("nothing"))));
        QCOMPARE(session().CurrentStudent.Section, 1);
    }
};

QTEST_MAIN(tst_modekeys)
#include "tst_modekeys.moc"
