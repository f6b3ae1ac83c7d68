#ifndef PLATFORM_H
#define PLATFORM_H

#include <QFileDevice>
#include <QString>
#include <QStringList>

class QFileInfo;

// Everything the launcher does differently on Windows and elsewhere.
namespace Platform {

// The process lister whose table the running-program check searches.
QString TasklistProgram();

// The files that QSettings(organisation, application) reads, in the user's
// folder and in each system folder; none where the settings are no files.
QStringList SettingsFiles(const QString &organisation, const QString &application);

// The mode of a copy from the bundle: read-only, and startable.
QFileDevice::Permissions InstalledPermissions();

// Whether an installed copy can be started as its mode stands.
bool IsStartable(const QFileInfo &installed);

// Maps in the memory a large write is about to read, at once rather than
// one page fault at a time; a hint that may do nothing.
void PrepareToRead(const char *data, qint64 size);

// Lets the launcher replace an installed copy, a regular file that the
// bundle made read-only.
void MakeReplaceable(const QString &installedFile);

} // namespace Platform

#endif // PLATFORM_H
