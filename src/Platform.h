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

// Whether the file stands under another name too (a hard link), so that a
// change to it would show there as well.
bool HasOtherNames(const QString &file);

// Writes the open file's data through to the disk.
bool FlushToDisk(QFileDevice &file);

// Puts the file at from in the place of the entry at to, in one step: the
// entry that stood there, whatever it was, is neither followed nor changed.
bool ReplaceEntry(const QString &from, const QString &to);

} // namespace Platform

#endif // PLATFORM_H
