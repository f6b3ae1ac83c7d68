#ifndef PAYLOADINSTALLER_H
#define PAYLOADINSTALLER_H

#include <QString>

// The file work of a model button press: keeps the installed copy of a model
// program equal to the bundle's copy.
namespace PayloadInstaller {

// Leaves targetPath equal to the bundle entry at resourcePath, regular and
// startable, where it can; returns whether it did. Anything at targetPath
// that is not a current regular file of that one name is replaced, except a
// folder, which is left as it is. A new copy appears whole, with its final
// mode, or not at all; what an earlier killed install left beside it goes.
bool Install(const QString &resourcePath, const QString &targetPath);

// The file's MD5 digest in lowercase hex; that of empty input when the file
// cannot be read.
QString GetFileMd5(QString path);

} // namespace PayloadInstaller

#endif // PAYLOADINSTALLER_H
