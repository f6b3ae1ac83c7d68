#ifndef PAYLOADINSTALLER_H
#define PAYLOADINSTALLER_H

#include <QString>

// The file work of a model button press: keeps the installed copy of a model
// program equal to the bundle's copy.
namespace PayloadInstaller {

// Leaves targetPath equal to the bundle entry at resourcePath, regular and
// startable by this user, where it can; returns whether it did. A current
// copy that this user can start is left as it is, and so is a folder;
// anything else at targetPath is replaced, but for a current copy of this
// user's alone, which only gets its mode. A new copy appears whole, with its
// final mode, or not at all; what an earlier killed install left beside it
// goes, while copies that other installs are writing stay.
bool Install(const QString &resourcePath, const QString &targetPath);

// The file's MD5 digest in lowercase hex; that of empty input when the file
// cannot be read.
QString GetFileMd5(QString path);

} // namespace PayloadInstaller

#endif // PAYLOADINSTALLER_H
