#ifndef BUNDLEDIGESTS_H
#define BUNDLEDIGESTS_H

#include <QString>

// The MD5 digests of the bundle's model programs, fixed when the bundle was
// built: the bundle cannot change while the launcher runs, so a press need
// not hash it again.
namespace BundleDigests {

struct Entry
{
    const char *resourcePath; // ":/exe/<model>.exe"
    const char *md5Hex; // 32 lowercase hex digits
};

// Called once by a bundle's generated digest table during static
// initialisation; entries must outlive the program.
bool Register(const Entry *entries, int count);

// The recorded digest of the entry at resourcePath; empty when the build
// recorded none.
QString Recorded(const QString &resourcePath);

} // namespace BundleDigests

#endif // BUNDLEDIGESTS_H
