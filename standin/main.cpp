// A stand-in for one model's tuning program: it shows which model it is and
// the argument it was started with, and ends when its window is closed.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QLabel window(QStringLiteral(STANDIN_MODEL "\n") + argument);
    window.setWindowTitle(QStringLiteral(STANDIN_MODEL));
    window.setAlignment(Qt::AlignCenter);
    window.resize(360, 120);
    window.show();
    return app.exec();
}
