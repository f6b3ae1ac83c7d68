#ifndef PLATFORM_H
#define PLATFORM_H

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QTemporaryFile;

// Everything the launcher does differently on Windows and elsewhere.
namespace Platform {

// The process lister whose table the running-program check searches.
QString TasklistProgram();

// The files that QSettings(organisation, application) reads, in the user's
// folder and in each system folder; none where the settings are no files.
QStringList SettingsFiles(const QString &organisation, const QString &application);

// The mode of a copy from the bundle: read-only, and startable.
QFileDevice::Permissions InstalledPermissions();

// Whether this user can start the installed copy as it stands.
bool IsStartable(const QString &installed);

// Whether the file's mode can be changed without reaching beyond this copy:
// it is this user's, and stands under no other name (a hard link).
bool MayChangeMode(const QString &file);

// Maps in the memory a large write is about to read, at once rather than
// one page fault at a time; a hint that may do nothing.
void PrepareToRead(const char *data, qint64 size);

// Keeps another install's clean-up off the open temporary copy until it has
// replaced the target; false when a clean-up holds it already. Where it can,
// it opens hold on the copy as a reader whose hold outlasts the copy's
// close; elsewhere hold stays closed and the open copy holds itself.
bool HoldAgainstCleanUp(QFileDevice &copy, QFile &hold);

// Whether the held file still has a name: a clean-up that came between its
// creation and its hold may have removed it.
bool IsStillNamed(QFileDevice &file);

// Removes the temporary copy that an install left, unless an install still
// holds it.
void RemoveUnheld(const QString &file);

// Writes the open file's data through to the disk.
bool FlushToDisk(QFileDevice &file);

// What became of a temporary copy: Lost when another install's clean-up
// took it first.
enum class Copy { Done, Lost, Failed };

// Puts the temporary copy, open, named and held by HoldAgainstCleanUp, in
// the place of the entry at to, in one step, and closes it; a copy that
// could not be put there goes. The entry that stood there, whatever it was,
// is neither followed nor changed.
Copy ReplaceEntry(std::unique_ptr<QTemporaryFile> copy, const QFile &hold, const QString &to);

} // namespace Platform

#endif // PLATFORM_H
