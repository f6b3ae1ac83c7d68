// The language chosen at start-up, and the switcher that installs it.
#include "Globals.h"
#include "SetLanguage.h"
#include "StartupLanguage.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

int qInitResources_launcher();
int qCleanupResources_launcher();

namespace {

bool englishInstalled()
{
    return QCoreApplication::translate("MainWindow", "关于") == QLatin1String("About");
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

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

private:
    QString settingsFile() const;
};

QString TestStartup::settingsFile() const
{
    return QSettings(g_settingsOrg, g_settingsApp).fileName();
}

void TestStartup::init()
{
    // Back to a fresh switcher: record 0, no translator installed.
    SetLanguage::GetInstance()->ChangeLanguage(0);
    QFile::remove(settingsFile());
    g_langCode = 0;
}

void TestStartup::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestStartup::settingsLocation()
{
    QCOMPARE(g_settingsOrg, QStringLiteral("OrvaneDSP系统 V1.00"));
    QCOMPARE(g_settingsApp, QStringLiteral("Setting"));
    QCOMPARE(g_langKey, QStringLiteral("Lang"));
    QVERIFY2(settingsFile().endsWith(QStringLiteral("/OrvaneDSP系统 V1.00/Setting.conf")),
             qPrintable(settingsFile()));
}

void TestStartup::languageMatrix_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("langCode");

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Row
    {
        const char *name;
        QVariant stored;
        int chineseCode;
        int englishCode;
    };
    const Row rows[] = {
        {"nothing", QVariant(), 2, 1},
        {"1", 1, 1, 1},
        {"2", 2, 2, 2},
        {"3", 3, 3, 3},
        {"-1", -1, -1, -1},
        {"abc", QStringLiteral("abc"), 2, 1},
        {"99999999999", QStringLiteral("99999999999"), 2, 1},
    };
    for (const Row &row : rows) {
        QTest::addRow("%s stored, Chinese locale", row.name) << row.stored << chinese << row.chineseCode;
        QTest::addRow("%s stored, English locale", row.name) << row.stored << english << row.englishCode;
    }
    QTest::newRow("nothing stored, traditional Chinese locale")
        << QVariant() << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan) << 2;
    QTest::newRow("nothing stored, German locale") << QVariant() << QLocale(QLocale::German) << 1;
}

void TestStartup::languageMatrix()
{
    QFETCH(QVariant, stored);
    QFETCH(QLocale, locale);
    QFETCH(int, langCode);

    if (stored.isValid()) {
        QSettings writer(g_settingsOrg, g_settingsApp);
        writer.setValue(g_langKey, stored);
    }
    QByteArray before;
    if (QFile file(settingsFile()); file.open(QIODevice::ReadOnly))
        before = file.readAll();

    QLocale::setDefault(locale);
    QSettings settings(g_settingsOrg, g_settingsApp);
    StartupLanguage::Apply(settings);
    settings.sync();

    QCOMPARE(g_langCode, langCode);
    QCOMPARE(englishInstalled(), langCode == 1);
    QCOMPARE(QFile::exists(settingsFile()), stored.isValid());
    if (QFile file(settingsFile()); file.open(QIODevice::ReadOnly))
        QCOMPARE(file.readAll(), before);
}

void TestStartup::switcherIsOneObject()
{
    QCOMPARE(SetLanguage::GetInstance(), SetLanguage::GetInstance());
    QVERIFY(!SetLanguage::GetInstance()->parent());
}

void TestStartup::switcherStates_data()
{
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("english");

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
    QSettings writer(g_settingsOrg, g_settingsApp);
    writer.setValue(g_langKey, 1);

    qCleanupResources_launcher();
    StartupLanguage::Apply(writer);
    qInitResources_launcher();

    QCOMPARE(g_langCode, 1);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!englishInstalled());

    // A later request tries the load again.
    switcher->ChangeLanguage(1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(englishInstalled());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
