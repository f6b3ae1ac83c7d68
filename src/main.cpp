/*
 * Sets high-DPI scaling before the application exists, then picks the language and caches the
 * style images before the main window builds its widgets.
 */
#include "MainWindow.h"
#include "StartupLanguage.h"
#include "StyleImages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);
    const std::optional<QSettings> settings = StartupLanguage::OpenSettings();
    StartupLanguage::Apply(settings);
    StyleImages::Preload();

    MainWindow window(nullptr);
    window.show();
    return app.exec();
}
