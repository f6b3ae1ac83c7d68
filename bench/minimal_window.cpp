// The peer of the launcher's start-up figures: the least a Qt Widgets
// program does to show one window of the launcher's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.resize(1000, 600);
    window.show();
    return app.exec();
}
