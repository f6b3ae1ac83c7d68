// Preloaded into a process, makes every open of an unnamed file (O_TMPFILE)
// fail as on a file system that has none, so that Qt falls back to a named
// temporary file. Each refusal appends a line to $NO_UNNAMED_FILES_LOG, by
// which a test knows the refusal took effect.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char *, int, ...);

// O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must be present; testing for any one
// of its bits would also refuse a plain directory open.
bool wantsUnnamedFile(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// Callers pass a mode only with O_CREAT or O_TMPFILE, so only then may the variadic argument be
// read.
bool takesMode(int flags)
{
    return (flags & O_CREAT) || wantsUnnamedFile(flags);
}

// Looks up the next definition of name past this library on each call, so this file's own
// interposed functions are skipped; mode is passed on even when the flags take none.
int realOpenAt(const char *name, int directory, const char *path, int flags, mode_t mode)
{
    static_assert(sizeof(mode_t) <= sizeof(int), "mode_t is passed as int");
    const auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(directory, path, flags, mode);
}

void noteRefusal()
{
    const char *log = getenv("NO_UNNAMED_FILES_LOG");
    if (!log)
        return;
    // Writes the log through the next openat directly, not through this file's open.
    const int fd = realOpenAt("openat", AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const char line[] = "refused O_TMPFILE\n";
        (void)!write(fd, line, sizeof line - 1);
        close(fd);
    }
}

// name picks which real function gets the call; a refused unnamed file fails with EOPNOTSUPP.
int openOrRefuse(const char *name, int directory, const char *path, int flags, mode_t mode)
{
    if (wantsUnnamedFile(flags)) {
        noteRefusal();
        errno = EOPNOTSUPP;
        return -1;
    }
    return realOpenAt(name, directory, path, flags, mode);
}

} // namespace

// Declares mode in the calling function; it is read as int because variadic arguments arrive
// promoted.
#define MODE_ARGUMENT(flags, last)                                                                           \
    mode_t mode = 0;                                                                                         \
    if (takesMode(flags)) {                                                                                  \
        va_list arguments;                                                                                   \
        va_start(arguments, last);                                                                           \
        mode = mode_t(va_arg(arguments, int));                                                               \
        va_end(arguments);                                                                                   \
    }

extern "C" {

int openat(int directory, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return openOrRefuse("openat", directory, path, flags, mode);
}

int openat64(int directory, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return openOrRefuse("openat64", directory, path, flags, mode);
}

// The path-only forms go to openat with AT_FDCWD, which resolves a relative path against the
// working directory as open does.
int open(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return openOrRefuse("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return openOrRefuse("openat64", AT_FDCWD, path, flags, mode);
}

} // extern "C"
