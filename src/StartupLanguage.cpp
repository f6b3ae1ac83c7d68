#include "StartupLanguage.h"

#include "Globals.h"
#include "Platform.h"
#include "SetLanguage.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <exception>
#include <limits>

namespace StartupLanguage {

namespace {

// A symbolic link counts by what it leads to.
bool MissingOrRegular(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

} // namespace

std::optional<QSettings> OpenSettings()
{
    // QSettings reads its files as it is constructed, so check first.
    const QStringList files = Platform::SettingsFiles(g_settingsOrg, g_settingsApp);
    if (!std::all_of(files.begin(), files.end(), MissingOrRegular))
        return std::nullopt;
    return std::optional<QSettings>(std::in_place, g_settingsOrg, g_settingsApp, nullptr);
}

int ReadStored(const QSettings &settings)
{
    QVariant stored;
    try {
        stored = settings.value(g_langKey, QVariant());
    } catch (const std::exception &) {
        // A serialized value can claim a length whose memory Qt's reader
        // cannot get; it throws again on every read, so it is just no number.
        return 0;
    }
    // QVariant::toInt() wraps numbers beyond int and still reports success,
    // so convert wide and check the range here.
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

void Apply(const std::optional<QSettings> &settings)
{
    g_langCode = settings ? ReadStored(*settings) : 0;
    SetLanguage *switcher = SetLanguage::GetInstance();
    if (g_langCode == 0)
        g_langCode = QLocale().language() == QLocale::Chinese ? 2 : 1;
    if (g_langCode == 1)
        switcher->ChangeLanguage(1);
}

} // namespace StartupLanguage
