#include "Platform.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDir>
#include <qt_windows.h>
#endif

#if defined(Q_OS_WIN) && defined(QT_STATIC)
#include <QtPlugin>
Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QICNSPlugin)
Q_IMPORT_PLUGIN(QICOPlugin)
Q_IMPORT_PLUGIN(QTgaPlugin)
Q_IMPORT_PLUGIN(QTiffPlugin)
Q_IMPORT_PLUGIN(QWbmpPlugin)
Q_IMPORT_PLUGIN(QWebpPlugin)
#endif

namespace Platform {

#ifdef Q_OS_WIN

QString TasklistProgram()
{
    // A bare name would also find a tasklist.exe planted in the working or
    // the launcher's folder.
    wchar_t systemDir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("tasklist");
    return QDir::fromNativeSeparators(QString::fromWCharArray(systemDir, int(length)))
           + QStringLiteral("/tasklist.exe");
}

void MakeRemovable(const QString &path)
{
    // Clears the read-only attribute.
    QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther);
}

void MakeStartable(const QString &)
{
}

#else

QString TasklistProgram()
{
    return QStringLiteral("tasklist");
}

void MakeRemovable(const QString &path)
{
    // A folder standing at the path is left as it is; its removal fails anyway.
    if (QFileInfo(path).isFile())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

void MakeStartable(const QString &path)
{
    // The bundle's read-only mode cannot be executed here: readable and
    // runnable by all, writable by none.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

#endif

} // namespace Platform
