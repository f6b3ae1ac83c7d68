#ifndef STARTUPLANGUAGE_H
#define STARTUPLANGUAGE_H

class QSettings;

namespace StartupLanguage {

// The stored language code; 0 when nothing usable is stored.
int ReadStored(const QSettings &settings);

// Sets g_langCode from the settings or, when nothing is stored, from the
// system locale, and installs the English translation when it is chosen.
// Writes nothing back.
void Apply(const QSettings &settings);

} // namespace StartupLanguage

#endif // STARTUPLANGUAGE_H
