#ifndef GLOBALS_H
#define GLOBALS_H

#include <QString>
#include <QStringList>

extern const QString g_productTitle;
extern const QStringList g_modelList;
extern const QString g_versionText;
extern const QString g_settingsOrg;
extern const QString g_langKey;
extern const QString g_settingsApp;

// 0 = nothing stored, 1 = English, 2 = Chinese; any other value selects no translation.
extern int g_langCode;

#endif // GLOBALS_H
