// The language chosen at start-up, and the switcher that installs it.
#include "Globals.h"
#include "SetLanguage.h"
#include "StartupLanguage.h"
#include "StyleImages.h"
#include "TestHome.h"

#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QPixmapCache>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

int qInitResources_launcher();
int qCleanupResources_launcher();

namespace {

// Gives true only when a translator that maps this Chinese source text to "About" in the
// MainWindow context is installed; with none installed, Qt returns the source text unchanged and
// the comparison fails.
bool englishInstalled()
{
    return QCoreApplication::translate("MainWindow", "关于") == QLatin1String("About");
}

// What stands at a settings path other than a file Qt wrote.
enum class Entry {
    // Leaves whatever prepare's stored value or text put at the path, which may be no file at all.
    Written,
    Fifo,
    Folder,
    LinkToFifo,
    LinkToDevice,
    LinkToWritten,
    // The organisation-wide file is the settings folder's path plus ".conf", a sibling of that
    // folder rather than a file inside it.
    FifoAsOrganisationFile,
    FifoInSystemFolder,
};

void makeFifo(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // mkfifo fails on a path that already exists, so a FIFO can only go where nothing stands yet.
    QVERIFY2(mkfifo(QFile::encodeName(path).constData(), 0600) == 0, qPrintable(path));
}

void makeLink(const QString &target, const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The link fails if the path is taken, so the caller must first move away any file written
    // there.
    QVERIFY2(QFile::link(target, path), qPrintable(path));
}

void writeText(const QString &path, const QByteArray &text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
}

// Every entry under HOME with its kind, link target or content; reads
// nothing but regular files, so that a FIFO does not block it.
QStringList snapshot()
{
    QStringList entries;
    // Hidden and System let FIFOs, devices and dangling links show up, so start-up cannot create
    // one unnoticed.
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = info.filePath() + QLatin1String(": ");
        if (info.isSymLink()) {
            entry += QLatin1String("link to ") + info.symLinkTarget();
        } else if (info.isDir()) {
            entry += QLatin1String("folder");
        } else if (QFile file(info.filePath()); info.isFile() && file.open(QIODevice::ReadOnly)) {
            entry += QString::fromLatin1(file.readAll().toHex());
        } else {
            entry += QLatin1String("special");
        }
        entries << entry;
    }
    // Sorted so that the before and after lists compare equal whatever order the iterator walks
    // in.
    entries.sort();
    return entries;
}

} // namespace

// Needed for addColumn<Entry> and QFETCH(Entry, ...) to carry the enum through the test data.
Q_DECLARE_METATYPE(Entry)

class TestStartup : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it builds the application object, so HOME is switched before
    // anything can resolve a settings path.
    static void initMain()
    {
        UseTemporaryHome();
    }

private slots:
    void init();
    void cleanup();
    void settingsLocation();
    void languageMatrix_data();
    void languageMatrix();
    void switcherIsOneObject();
    void switcherStates_data();
    void switcherStates();
    void missingTranslation();
    void preloadedImages_data();
    void preloadedImages();

private:
    QString settingsFile() const;
    void prepare(Entry entry, const QVariant &stored, const QByteArray &text);
};

QString TestStartup::settingsFile() const
{
    // The user-scope file that QSettings opens for these names, which is the same path start-up
    // reads.
    return QSettings(g_settingsOrg, g_settingsApp).fileName();
}

void TestStartup::init()
{
    // Back to a fresh switcher: record 0, no translator installed.
    SetLanguage::GetInstance()->ChangeLanguage(0);
    QDir home(QDir::homePath());
    // Removing and recreating the home clears the files, FIFOs and links left by the previous row,
    // so each row starts from an empty home.
    QVERIFY(home.removeRecursively());
    QVERIFY(home.mkpath(QStringLiteral(".")));
    // Reset so that each row's comparison sees only the code its own start-up recorded.
    g_langCode = 0;
}

void TestStartup::cleanup()
{
    // languageMatrix changes the default locale, so it is put back before the next test.
    QLocale::setDefault(QLocale::system());
}

void TestStartup::settingsLocation()
{
    QCOMPARE(g_settingsOrg, QStringLiteral("OrvaneDSP系统 V1.00"));
    QCOMPARE(g_settingsApp, QStringLiteral("Setting"));
    QCOMPARE(g_langKey, QStringLiteral("Lang"));
    // Start-up reads this path, so the folder name, file name and format suffix must stay exactly
    // as they are.
    QVERIFY2(settingsFile().endsWith(QStringLiteral("/OrvaneDSP系统 V1.00/Setting.conf")),
             qPrintable(settingsFile()));
}

void TestStartup::languageMatrix_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("langCode");

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A row has Qt store a value, or writes the file's text itself: values
    // serialized as Qt writes them (a Qt_4_0 stream: type id, then data). A
    // list claiming 0x7fffffff entries makes Qt's reader throw bad_alloc.
    struct Row
    {
        const char *name;
        int chineseCode;
        int englishCode;
        QVariant stored = QVariant();
        QByteArray text = QByteArray();
        Entry entry = Entry::Written;
    };
    // Expected codes in a row's second and third fields: a stored 1, 2, 3 or -1 is kept under
    // either locale, while nothing usable ("abc", 99999999999, a bad serialization, an unreadable
    // file) falls back to the locale, giving 2 for Chinese and 1 for English.
    const Row rows[] = {
        {"nothing stored", 2, 1},
        {"1 stored", 1, 1, 1},
        {"2 stored", 2, 2, 2},
        {"3 stored", 3, 3, 3},
        {"-1 stored", -1, -1, -1},
        {"abc stored", 2, 1, QStringLiteral("abc")},
        {"99999999999 stored", 2, 1, QStringLiteral("99999999999")},
        {"serialized 1 stored", 1, 1, {}, "Lang=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)"},
        {"serialized huge list stored", 2, 1, {}, "Lang=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)"},
        {"serialized huge string list stored", 2, 1, {}, "Lang=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)"},
        {"serialized point stored", 2, 1, {}, "Lang=@Variant(\\0\\0\\0\\x1a\\0\\0\\0\\x1\\0\\0\\0\\x2)"},
        {"truncated serialized value stored", 2, 1, {}, "Lang=@Variant(\\0\\0)"},
        {"FIFO as the file", 2, 1, {}, {}, Entry::Fifo},
        {"folder as the file", 2, 1, {}, {}, Entry::Folder},
        {"file links to a FIFO", 2, 1, {}, {}, Entry::LinkToFifo},
        {"file links to a device", 2, 1, {}, {}, Entry::LinkToDevice},
        {"file links to a file of 1 stored", 1, 1, 1, {}, Entry::LinkToWritten},
        {"1 stored, FIFO as the organisation's file", 2, 1, 1, {}, Entry::FifoAsOrganisationFile},
        {"1 stored, FIFO in the system folder", 2, 1, 1, {}, Entry::FifoInSystemFolder},
    };
    // Each row becomes two test rows, one per locale, and each gets that locale's expected code.
    for (const Row &row : rows) {
        QTest::addRow("%s, Chinese locale", row.name)
            << row.entry << row.stored << row.text << chinese << row.chineseCode;
        QTest::addRow("%s, English locale", row.name)
            << row.entry << row.stored << row.text << english << row.englishCode;
    }
    // These locales are checked only with nothing stored: traditional Chinese gives 2 and German
    // gives 1.
    QTest::newRow("nothing stored, traditional Chinese locale")
        << Entry::Written << QVariant() << QByteArray()
        << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan) << 2;
    QTest::newRow("nothing stored, German locale")
        << Entry::Written << QVariant() << QByteArray() << QLocale(QLocale::German) << 1;
}

void TestStartup::prepare(Entry entry, const QVariant &stored, const QByteArray &text)
{
    const QString file = settingsFile();
    // The temporary QSettings writes the value out when it is destroyed, so the file exists before
    // the raw text or an entry replaces it.
    if (stored.isValid())
        QSettings(g_settingsOrg, g_settingsApp).setValue(g_langKey, stored);
    // Keys outside any group go under [General] in Qt's INI format, so this text stands where
    // setValue would have put the key.
    if (!text.isEmpty())
        writeText(file, "[General]\n" + text + '\n');

    const QString fifo = QDir::home().filePath(QStringLiteral("fifo"));
    const QString organisationFile = QFileInfo(file).absolutePath() + QStringLiteral(".conf");
    // XDG_CONFIG_DIRS is taken whole, as a single folder.
    const QString systemFile = QFile::decodeName(qgetenv("XDG_CONFIG_DIRS")) + QLatin1Char('/')
                               + g_settingsOrg + QStringLiteral(".conf");
    switch (entry) {
    case Entry::Written:
        break;
    case Entry::Fifo:
        makeFifo(file);
        break;
    case Entry::Folder:
        // Rows with a folder store nothing, so no written file is in the way of making a directory
        // at the file's path.
        QVERIFY(QDir().mkpath(file));
        break;
    case Entry::LinkToFifo:
        // The FIFO sits in the home and not in the settings folder, so only the link leads
        // start-up to it.
        makeFifo(fifo);
        makeLink(fifo, file);
        break;
    case Entry::LinkToDevice:
        makeLink(QStringLiteral("/dev/null"), file);
        break;
    case Entry::LinkToWritten: {
        // This row stores 1 first, so there is a file to move; its expected code of 1 under both
        // locales shows that start-up follows the link.
        const QString written = QDir::home().filePath(QStringLiteral("written.conf"));
        QVERIFY(QFile::rename(file, written));
        makeLink(written, file);
        break;
    }
    case Entry::FifoAsOrganisationFile:
        // The user file still holds 1, yet the expected codes are 2 and 1, so a FIFO beside it
        // makes start-up fall back to the locale.
        makeFifo(organisationFile);
        break;
    case Entry::FifoInSystemFolder:
        makeFifo(systemFile);
        break;
    }
}

void TestStartup::languageMatrix()
{
    QFETCH(Entry, entry);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, text);
    QFETCH(QLocale, locale);
    QFETCH(int, langCode);

    prepare(entry, stored, text);
    // A failed QVERIFY in a helper returns only from that helper, so the row must stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Start-up must leave the home as it found it: any file written, removed or changed makes the
    // later comparison fail.
    const QStringList before = snapshot();

    QLocale::setDefault(locale);
    {
        const std::optional<QSettings> settings = StartupLanguage::OpenSettings();
        // The braces end the settings object's life before the second snapshot, so anything it
        // writes on destruction is caught.
        StartupLanguage::Apply(settings);
    }

    QCOMPARE(g_langCode, langCode);
    // The English translator must be installed exactly when code 1 was chosen, and no other code
    // may leave it in place.
    QCOMPARE(englishInstalled(), langCode == 1);
    QCOMPARE(snapshot(), before);
}

void TestStartup::switcherIsOneObject()
{
    QCOMPARE(SetLanguage::GetInstance(), SetLanguage::GetInstance());
    // With no parent, no other object's destruction can delete the shared instance.
    QVERIFY(!SetLanguage::GetInstance()->parent());
}

void TestStartup::switcherStates_data()
{
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("english");

    // From init's state (record 0, nothing installed), only a request that differs from the
    // current code emits; for example, {1, 1} emits once, while {1, 3} emits twice and removes
    // English again.
    QTest::newRow("same as record") << QList<int>{0} << 0 << false;
    QTest::newRow("English") << QList<int>{1} << 1 << true;
    QTest::newRow("English twice") << QList<int>{1, 1} << 1 << true;
    QTest::newRow("Chinese on a fresh switcher") << QList<int>{2} << 1 << false;
    QTest::newRow("English then Chinese") << QList<int>{1, 2} << 2 << false;
    QTest::newRow("English then another code") << QList<int>{1, 3} << 2 << false;
    QTest::newRow("another code then English") << QList<int>{-1, 1} << 2 << true;
}

void TestStartup::switcherStates()
{
    QFETCH(QList<int>, requests);
    QFETCH(int, emitted);
    QFETCH(bool, english);

    SetLanguage *switcher = SetLanguage::GetInstance();
    QSignalSpy spy(switcher, &SetLanguage::LanguageChaned);
    for (int request : requests)
        switcher->ChangeLanguage(request);
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(englishInstalled(), english);
}

void TestStartup::missingTranslation()
{
    SetLanguage *switcher = SetLanguage::GetInstance();
    QSignalSpy spy(switcher, &SetLanguage::LanguageChaned);
    QSettings(g_settingsOrg, g_settingsApp).setValue(g_langKey, 1);

    // With the bundle unregistered the translation cannot be found, so start-up records 1 but
    // installs nothing and emits nothing.
    qCleanupResources_launcher();
    StartupLanguage::Apply(StartupLanguage::OpenSettings());
    qInitResources_launcher();

    QCOMPARE(g_langCode, 1);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!englishInstalled());

    // A later request tries the load again.
    switcher->ChangeLanguage(1);
    // Unlike the "English twice" row, a request for the code already recorded emits here, because
    // the earlier load failed.
    QCOMPARE(spy.count(), 1);
    QVERIFY(englishInstalled());
}

void TestStartup::preloadedImages_data()
{
    QTest::addColumn<QString>("name");
    const QDir folder(QStringLiteral(":/Images"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        QTest::newRow(qPrintable(file.completeBaseName())) << folder.filePath(file.completeBaseName());
    // Without this check, an empty folder would give no rows and the test would pass with nothing
    // checked.
    QVERIFY(QDir(QStringLiteral(":/Images")).exists(QStringLiteral("Corvi_Main.png")));
}

void TestStartup::preloadedImages()
{
    QFETCH(QString, name);
    // What Qt itself shows for the style sheet's name: the same conversion
    // for the screen, which may round semi-transparent pixels.
    QPixmapCache::clear();
    const QImage shownByQt = QPixmap(name).toImage();
    // Clearing again keeps this load out of the cache, so the later lookup can only find what
    // Preload put there.
    QPixmapCache::clear();

    StyleImages::Preload();
    // With the bundle gone, only the cache can give a style sheet its image.
    qCleanupResources_launcher();
    // Constructing a QPixmap from a file name looks in QPixmapCache first, and with the bundle
    // unregistered the cache is the only place it can find the image.
    const QPixmap cached(name);
    qInitResources_launcher();

    // Two null images would compare equal, so the reference must have loaded.
    QVERIFY(!shownByQt.isNull());
    QCOMPARE(cached.toImage(), shownByQt);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
