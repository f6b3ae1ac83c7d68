#ifndef STARTUPLANGUAGE_H
#define STARTUPLANGUAGE_H

#include <QSettings>

#include <optional>

namespace StartupLanguage {

// The user's settings, or none when one of the files Qt would read for them
// is not a regular file: reading a FIFO blocks for good, and a device or a
// folder holds no settings.
std::optional<QSettings> OpenSettings();

// The stored language code; 0 when nothing usable is stored.
int ReadStored(const QSettings &settings);

// Sets g_langCode from the settings or, when nothing is stored, from the
// system locale, and installs the English translation when it is chosen.
// Writes nothing back.
void Apply(const std::optional<QSettings> &settings);

} // namespace StartupLanguage

#endif // STARTUPLANGUAGE_H
