#include "frmMain.h"

#include <QMenuBar>

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("稳拿下晓英堂"));
    QMenu *users = menuBar()->addMenu(QStringLiteral("学员登记  "));
    users->addAction(QStringLiteral("退出系统"), this, &QWidget::close);
    resize(548, 418);
}
