#include "StyleImages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include <utility>

namespace StyleImages {

namespace {

// The value's bytes in memory order, each as two hexadecimal digits, low
// one first: how QPixmap::load() writes numbers into its cache keys.
template <typename T> QString KeyHex(T value)
{
    static const char digits[] = "0123456789abcdef";
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    QString hex;
    for (size_t i = 0; i < sizeof(T); ++i) {
        hex += QLatin1Char(digits[bytes[i] & 0xf]);
        hex += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return hex;
}

// The key QPixmap::load() gives a pixmap loaded from path: Qt 5's own
// layout, which a test holds us to.
QString CacheKey(const QString &path)
{
    const QFileInfo info(path);
    const uint pixmapType = 0;
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
           + KeyHex(uint(info.lastModified().toSecsSinceEpoch())) + KeyHex(quint64(info.size()))
           + KeyHex(pixmapType);
}

} // namespace

void Preload()
{
    const QDir folder(QStringLiteral(":/Images"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
        QImageReader reader(file.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // Moved, so that the conversion for the screen needs no second copy.
        QPixmapCache::insert(CacheKey(folder.filePath(file.completeBaseName())),
                             QPixmap::fromImage(std::move(image)));
    }
}

} // namespace StyleImages
