#include "Globals.h"

namespace {

QStringList buildModelList()
{
    static const char *const names[] = {
        "Tarvo-M210",   "Tarvo-K330R",  "Brelm-M440",      "Tarvo-Q0575C",
        "Brelm-Q0975C", "Zarn-K1380LT", "Brelm VX-Q1390C",
    };
    QStringList list;
    list.reserve(7);
    for (const char *name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

} // namespace

// Defined together so that their construction order is the order written here:
// g_settingsOrg is built from the two texts before it.
const QString g_productTitle = QStringLiteral("OrvaneDSP系统");
const QStringList g_modelList = buildModelList();
const QString g_versionText = QStringLiteral("V1.00");
const QString g_settingsOrg = g_productTitle + QLatin1Char(' ') + g_versionText;
const QString g_langKey = QStringLiteral("Lang");
const QString g_settingsApp = QStringLiteral("Setting");

int g_langCode = 0;
