#include "PayloadInstaller.h"

#include "BundleDigests.h"
#include "Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryFile>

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

bool writeAll(QFileDevice &file, const char *data, qint64 size)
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

// The copy is written under this name beside the target until it replaces
// the target.
const QString kPendingSuffix = QStringLiteral(".part-");

// A killed install leaves its copy under a temporary name: complete, or
// partial where the file system takes no unnamed files. The next install of
// the same program removes it, so that they never pile up.
void removeLeftovers(const QString &targetPath)
{
    const QFileInfo target(targetPath);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + kPendingSuffix) + QStringLiteral("[A-Za-z0-9]{6}")));
    QDir folder = target.dir();
    for (const QString &name :
         folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    }
}

// Written beside the target and renamed over it once complete, runnable and
// on disk, so that a crash at any moment leaves either what stood there or
// the whole copy. The rename replaces the entry alone: a link, a node or a
// file of several names that stood there is neither followed nor changed.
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
    QTemporaryFile file(targetPath + kPendingSuffix + QStringLiteral("XXXXXX"));
    if (!file.open() || !writeAll(file, data, size) || !file.setPermissions(Platform::InstalledPermissions())
        || !file.flush() || !Platform::FlushToDisk(file))
        return false;
    // Asking for the name gives a name to a file that has none yet.
    const QString written = file.fileName();
    file.close();
    if (!Platform::ReplaceEntry(written, targetPath))
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool Install(const QString &resourcePath, const QString &targetPath)
{
    removeLeftovers(targetPath);
    const QFileInfo installed(targetPath);
    switch (entryAt(installed)) {
    case Entry::Missing:
    case Entry::Link:
    case Entry::Special:
        break;
    case Entry::Folder:
        return false;
    case Entry::RegularFile:
        // A file that also stands under another name is replaced, never
        // changed, so that the other name keeps its bytes and its mode.
        if (Platform::HasOtherNames(targetPath) || !isCurrent(resourcePath, installed))
            break;
        // A crash between an older copy and its mode leaves it unrunnable.
        if (!Platform::IsStartable(installed))
            QFile::setPermissions(targetPath, Platform::InstalledPermissions());
        return true;
    }
    return copyFromBundle(resourcePath, targetPath);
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
