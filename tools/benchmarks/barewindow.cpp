// The floor the program's start-up is measured against: a bare Qt window of
// the main window's size with one menu, and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("File"));
    menu->addAction(QStringLiteral("Quit"), &window, &QWidget::close);
    window.setFixedSize(548, 418);
    window.show();
    return app.exec();
}
