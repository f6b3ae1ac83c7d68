#include "Globals.h"
#include "MainWindow.h"
#include "StartupLanguage.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);
    QSettings settings(g_settingsOrg, g_settingsApp, nullptr);
    StartupLanguage::Apply(settings);

    MainWindow window(nullptr);
    window.show();
    return app.exec();
}
