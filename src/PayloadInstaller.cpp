#include "PayloadInstaller.h"

#include "BundleDigests.h"
#include "Platform.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSaveFile>

namespace PayloadInstaller {
namespace {

// Special: a FIFO, a device or a socket, which is never opened.
enum class Entry { Missing, RegularFile, Folder, Link, Special };

// Links are never followed, dangling or not, so that nothing outside the
// payload folder is read, changed or written through one.
Entry entryAt(const QFileInfo &info)
{
    if (info.isSymLink())
        return Entry::Link;
    if (!info.exists())
        return Entry::Missing;
    if (info.isDir())
        return Entry::Folder;
    return info.isFile() ? Entry::RegularFile : Entry::Special;
}

QString bundleDigest(const QString &resourcePath)
{
    const QString recorded = BundleDigests::Recorded(resourcePath);
    return recorded.isEmpty() ? GetFileMd5(resourcePath) : recorded;
}

// A copy of another size differs without reading it.
bool isCurrent(const QString &resourcePath, const QFileInfo &installed)
{
    return installed.size() == QResource(resourcePath).uncompressedSize()
           && GetFileMd5(installed.filePath()) == bundleDigest(resourcePath);
}

bool writeAll(QSaveFile &file, const char *data, qint64 size)
{
    // In pieces of a few MB: one write of the whole program is slower.
    constexpr qint64 piece = qint64(4) << 20;
    for (qint64 done = 0; done < size; done += piece) {
        const qint64 length = qMin(piece, size - done);
        if (file.write(data + done, length) != length)
            return false;
    }
    return true;
}

// Written beside the target and renamed over it once complete, runnable and
// on disk, so that a crash at any moment leaves either what stood there or
// the whole copy.
bool copyFromBundle(const QString &resourcePath, const QString &targetPath)
{
    QResource entry(resourcePath);
    if (!entry.isValid())
        return false;
    // Plain entries are written straight from the mapped bundle.
    QByteArray unpacked;
    if (entry.compressionAlgorithm() != QResource::NoCompression)
        unpacked = entry.uncompressedData();
    const char *data =
        unpacked.isNull() ? reinterpret_cast<const char *>(entry.data()) : unpacked.constData();
    const qint64 size = unpacked.isNull() ? entry.size() : unpacked.size();

    Platform::PrepareToRead(data, size);
    QSaveFile file(targetPath);
    return file.open(QIODevice::WriteOnly) && writeAll(file, data, size)
           && file.setPermissions(Platform::InstalledPermissions()) && file.commit();
}

} // namespace

bool Install(const QString &resourcePath, const QString &targetPath)
{
    const QFileInfo installed(targetPath);
    switch (entryAt(installed)) {
    case Entry::Missing:
        return copyFromBundle(resourcePath, targetPath);
    case Entry::Folder:
        return false;
    case Entry::Link:
    case Entry::Special:
        // No copy to keep: removed first, as the copy would otherwise be
        // written where a link points, and a read-only node would refuse
        // Qt's replacement.
        return QFile::remove(targetPath) && copyFromBundle(resourcePath, targetPath);
    case Entry::RegularFile:
        if (!isCurrent(resourcePath, installed)) {
            Platform::MakeReplaceable(targetPath);
            return copyFromBundle(resourcePath, targetPath);
        }
        // A crash between an older copy and its mode leaves it unrunnable.
        if (!Platform::IsStartable(installed))
            QFile::setPermissions(targetPath, Platform::InstalledPermissions());
        return true;
    }
    return false;
}

QString GetFileMd5(QString path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    hash.addData(&file);
    const QByteArray hex = hash.result().toHex();
    file.close();
    return QString::fromLatin1(hex);
}

} // namespace PayloadInstaller
