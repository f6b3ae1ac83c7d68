/*
 * Keeps one process-wide map from resource path to recorded MD5 hex. Register fills it, and
 * Recorded reads it, returning an empty string for a path never registered.
 */
#include "BundleDigests.h"

#include <QHash>

namespace BundleDigests {
namespace {

// Filled before main and read-only afterwards.
QHash<QString, QString> &table()
{
    // A function-local static is built on first use. A Register call from another file's static
    // initialiser therefore finds it ready, whatever the order in which files initialise.
    static QHash<QString, QString> digests;
    return digests;
}

} // namespace

bool Register(const Entry *entries, int count)
{
    for (int i = 0; i < count; ++i)
        table().insert(QString::fromUtf8(entries[i].resourcePath), QString::fromLatin1(entries[i].md5Hex));
    return true;
}

QString Recorded(const QString &resourcePath)
{
    return table().value(resourcePath);
}

} // namespace BundleDigests
