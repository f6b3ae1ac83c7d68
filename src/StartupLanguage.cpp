#include "StartupLanguage.h"

#include "Globals.h"
#include "SetLanguage.h"

#include <QLocale>
#include <QSettings>

#include <limits>

namespace StartupLanguage {

int ReadStored(const QSettings &settings)
{
    // QVariant::toInt() wraps numbers beyond int and still reports success,
    // so convert wide and check the range here.
    bool ok = false;
    const qlonglong value = settings.value(g_langKey, QVariant()).toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

void Apply(const QSettings &settings)
{
    g_langCode = ReadStored(settings);
    SetLanguage *switcher = SetLanguage::GetInstance();
    if (g_langCode == 0)
        g_langCode = QLocale().language() == QLocale::Chinese ? 2 : 1;
    if (g_langCode == 1)
        switcher->ChangeLanguage(1);
}

} // namespace StartupLanguage
