// What the registered resource bundle holds and how it is stored.
#include "BundleDigests.h"
#include "BundleImages.h"
#include "Globals.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class TestBundle : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void payloads();
    void digests_data();
    void digests();
    void translationEntries();
    void storage();
    void icon();
};

void TestBundle::images_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    for (const BundleImage &image : kBundleImages)
        QTest::newRow(image.name) << QString::fromLatin1(image.name) << QSize(image.width, image.height);
}

void TestBundle::images()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    // Style sheets name the images without their suffix.
    const QPixmap pixmap(QStringLiteral(":/Images/") + name);
    QCOMPARE(pixmap.size(), size);
    QImageReader reader(QStringLiteral(":/Images/") + name + QStringLiteral(".png"));
    QCOMPARE(reader.format(), QByteArray("png"));
    QVERIFY(reader.read().hasAlphaChannel());
}

void TestBundle::payloads()
{
    for (const QString &model : g_modelList) {
        QFile payload(QStringLiteral(":/exe/") + model + QStringLiteral(".exe"));
        QVERIFY2(payload.open(QIODevice::ReadOnly), qPrintable(payload.fileName()));
        QVERIFY(payload.size() > 0);
    }
    QVERIFY(QFile::exists(QStringLiteral(":/exe/Brelm VX-Q1390C.exe")));
    QVERIFY(!QFile::exists(QStringLiteral(":/exe/brelm vx-q1390c.exe")));
    QCOMPARE(QDir(QStringLiteral(":/exe")).entryList().size(), 7);
}

void TestBundle::digests_data()
{
    QTest::addColumn<QString>("path");

    for (const QString &model : g_modelList)
        QTest::newRow(qPrintable(model)) << QStringLiteral(":/exe/") + model + QStringLiteral(".exe");
}

void TestBundle::digests()
{
    QFETCH(QString, path);

    // The table was taken from the files the bundle was made of; it must
    // match the bytes the bundle actually holds.
    QFile payload(path);
    QVERIFY(payload.open(QIODevice::ReadOnly));
    QCryptographicHash md5(QCryptographicHash::Md5);
    QVERIFY(md5.addData(&payload));
    QCOMPARE(BundleDigests::Recorded(path), QString::fromLatin1(md5.result().toHex()));
    QVERIFY(BundleDigests::Recorded(path.toLower()).isEmpty());
}

void TestBundle::translationEntries()
{
    // lconvert lists exactly what the compiled translation holds.
    QTemporaryDir dir;
    const QString qm = dir.filePath(QStringLiteral("en.qm"));
    QVERIFY(QFile::copy(QStringLiteral(":/QT_English.qm"), qm));
    QProcess lconvert;
    lconvert.start(QStringLiteral(LCONVERT), {QStringLiteral("-of"), QStringLiteral("po"), qm});
    QVERIFY(lconvert.waitForFinished());
    const QString po = QString::fromUtf8(lconvert.readAllStandardOutput());
    QCOMPARE(po.count(QStringLiteral("\nmsgctxt \"")), 7);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/QT_English.qm")));
    const QList<QStringList> translated = {
        {"AboutDlg", "关于", "About"},
        {"AboutDlg", "软件版本：", "SoftWare Version:"},
        {"MainWindow", "English", "中文"},
        {"MainWindow", "关于", "About"},
        {"MainWindow", "请稍后...", "Please wait..."},
        {"MainWindow", "运行失败", "Run failed"},
        {"MainWindow", "错误", "Error"},
    };
    for (const QStringList &entry : translated)
        QCOMPARE(translator.translate(qPrintable(entry[0]), entry[1].toUtf8()), entry[2]);
    for (const char *source : {"请选择机型", "Please select model", "提示", "已经运行！请关闭后再运行"})
        QVERIFY2(translator.translate("MainWindow", source).isEmpty(), source);
}

void TestBundle::storage()
{
    QStringList paths{QStringLiteral(":/QT_English.qm"), QStringLiteral(":/Versions.rc")};
    for (const QString &folder : {QStringLiteral(":/exe/"), QStringLiteral(":/Images/")}) {
        for (const QString &name : QDir(folder).entryList())
            paths.append(folder + name);
    }
    QCOMPARE(paths.size(), 2 + 7 + 12);
    QStringList compressed;
    for (const QString &path : paths) {
        const QResource resource(path);
        QVERIFY2(!resource.lastModified().isValid(), qPrintable(path));
        if (resource.compressionAlgorithm() != QResource::NoCompression) {
            QCOMPARE(resource.compressionAlgorithm(), QResource::ZlibCompression);
            compressed.append(path);
        }
    }
    QCOMPARE(compressed, QStringList{QStringLiteral(":/Images/Files.ico")});
}

void TestBundle::icon()
{
    QFile icon(QStringLiteral(":/Images/Files.ico"));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QCOMPARE(icon.readAll().size(), 67646);
    QVERIFY(QFile::exists(QStringLiteral(":/Versions.rc")));
}

QTEST_MAIN(TestBundle)
#include "tst_bundle.moc"
