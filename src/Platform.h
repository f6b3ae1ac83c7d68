#ifndef PLATFORM_H
#define PLATFORM_H

#include <QString>

// Everything the launcher does differently on Windows and elsewhere.
namespace Platform {

// The process lister whose table the running-program check searches.
QString TasklistProgram();

// Lets the launcher delete an installed copy, which the bundle made read-only.
void MakeRemovable(const QString &path);

// Called on a fresh copy from the bundle so that it can be started.
void MakeStartable(const QString &path);

} // namespace Platform

#endif // PLATFORM_H
