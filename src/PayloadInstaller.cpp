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

#include <memory>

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
// the same program removes it, so that they never pile up, but leaves alone
// the copy that another install is writing at that moment.
void removeLeftovers(const QString &targetPath)
{
    const QFileInfo target(targetPath);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + kPendingSuffix) + QStringLiteral("[A-Za-z0-9]{6}")));
    QDir folder = target.dir();
    for (const QString &name :
         folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch())
            Platform::RemoveUnheld(folder.filePath(name));
    }
}

using Platform::Copy;

// Written beside the target and renamed over it once complete, runnable and
// on disk, so that a crash at any moment leaves either what stood there or
// the whole copy. The rename replaces the entry alone: a link, a node or a
// file of several names that stood there is neither followed nor changed.
Copy writeCopy(const char *data, qint64 size, const QString &targetPath)
{
    // Declared first, so that it holds the copy until the copy has gone.
    QFile hold;
    auto file = std::make_unique<QTemporaryFile>(targetPath + kPendingSuffix + QStringLiteral("XXXXXX"));
    if (!file->open())
        return Copy::Failed;
    if (!Platform::HoldAgainstCleanUp(*file, hold))
        return Copy::Lost;
    if (!writeAll(*file, data, size) || !file->setPermissions(Platform::InstalledPermissions())
        || !file->flush() || !Platform::FlushToDisk(*file))
        return Copy::Failed;
    // Asking for the name gives a name to a file that has none yet.
    if (file->fileName().isEmpty())
        return Copy::Failed;
    if (!Platform::IsStillNamed(*file))
        return Copy::Lost;
    return Platform::ReplaceEntry(std::move(file), hold, targetPath);
}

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
    // Another install's clean-up can take a copy only in the moment between
    // its creation and its hold, so another attempt all but always keeps it.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Copy copy = writeCopy(data, size, targetPath);
        if (copy != Copy::Lost)
            return copy == Copy::Done;
    }
    return false;
}

// A crash between copy and mode, or another user, can leave a current copy
// that this user cannot start. It gets the installed mode only where that
// changes nothing but this copy.
bool makeStartable(const QString &path)
{
    return Platform::MayChangeMode(path) && QFile::setPermissions(path, Platform::InstalledPermissions())
           && Platform::IsStartable(path);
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
        // A current copy that this user can start is used as it stands,
        // whoever made it and whatever other names it has. Any other is
        // replaced, never changed, so that its other names keep their bytes
        // and mode; but a current copy that is this user's alone only has
        // its mode set.
        if (isCurrent(resourcePath, installed)
            && (Platform::IsStartable(targetPath) || makeStartable(targetPath)))
            return true;
        break;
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
