#ifndef TESTHOME_H
#define TESTHOME_H

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Gives the test program a fresh HOME, with the system's settings folders in
// it too, so that no run, by CTest or by hand, reads or writes the user's
// settings or Documents folder. Call it from the test class's public static
// initMain(), which Qt Test runs before the application exists: QSettings
// keeps the folders it finds on its first use.
inline void UseTemporaryHome()
{
    static QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary HOME: %s", qPrintable(home.errorString()));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath(QStringLiteral("xdg"))));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

#endif // TESTHOME_H
