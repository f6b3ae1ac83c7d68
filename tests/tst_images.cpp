// Checks the pictures and the icon in resources/Images by their bytes: the
// launcher lays its widgets out on these exact sizes, and the bundle needs
// straight RGBA PNGs that need no further decoding steps.

#include "BundleImages.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

const QString kImagesDir = QStringLiteral(LAUNCHER_RESOURCES_DIR "/Images");

QByteArray readImage(const QString &name)
{
    QFile file(QDir(kImagesDir).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

template <typename T> T littleEndian(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

quint8 byteAt(const QByteArray &bytes, int offset)
{
    return quint8(bytes.at(offset));
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void pngHeader_data();
    void pngHeader();
    void noOtherPngs();
    void icon();
};

void TestImages::pngHeader_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    for (const BundleImage &image : kBundleImages)
        QTest::addRow("%s.png", image.name) << image.width << image.height;
}

void TestImages::pngHeader()
{
    QFETCH(int, width);
    QFETCH(int, height);

    const QByteArray png = readImage(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(png.size() > 33, "missing or truncated file");
    QCOMPARE(png.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    // IHDR must come first, so its fields sit at fixed offsets.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(bigEndian32(png, 16), quint32(width));
    QCOMPARE(bigEndian32(png, 20), quint32(height));
    QCOMPARE(byteAt(png, 24), quint8(8)); // bit depth
    QCOMPARE(byteAt(png, 25), quint8(6)); // colour type: RGBA
    QCOMPARE(byteAt(png, 28), quint8(0)); // no interlace
}

void TestImages::noOtherPngs()
{
    // A picture missing from the table would go unchecked.
    QStringList expected;
    for (const BundleImage &image : kBundleImages)
        expected << QString::fromLatin1(image.name) + QStringLiteral(".png");
    expected.sort();
    QCOMPARE(QDir(kImagesDir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), expected);
}

void TestImages::icon()
{
    const QByteArray ico = readImage(QStringLiteral("Files.ico"));
    QCOMPARE(ico.size(), 67646);

    // ICONDIR: reserved, type 1 (icon), one image.
    QCOMPARE(littleEndian<quint16>(ico, 0), quint16(0));
    QCOMPARE(littleEndian<quint16>(ico, 2), quint16(1));
    QCOMPARE(littleEndian<quint16>(ico, 4), quint16(1));

    // ICONDIRENTRY.
    QCOMPARE(byteAt(ico, 6), quint8(128));
    QCOMPARE(byteAt(ico, 7), quint8(128));
    QCOMPARE(byteAt(ico, 8), quint8(0));
    QCOMPARE(littleEndian<quint16>(ico, 10), quint16(1));
    QCOMPARE(littleEndian<quint16>(ico, 12), quint16(32));
    QCOMPARE(littleEndian<quint32>(ico, 14), quint32(67624));
    QCOMPARE(littleEndian<quint32>(ico, 18), quint32(22));

    // BITMAPINFOHEADER: the height counts the colour rows and the AND mask.
    QCOMPARE(littleEndian<quint32>(ico, 22), quint32(40));
    QCOMPARE(littleEndian<qint32>(ico, 26), qint32(128));
    QCOMPARE(littleEndian<qint32>(ico, 30), qint32(256));
    QCOMPARE(littleEndian<quint16>(ico, 34), quint16(1));
    QCOMPARE(littleEndian<quint16>(ico, 36), quint16(32));
    QCOMPARE(littleEndian<quint32>(ico, 38), quint32(0)); // BI_RGB
}

QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
