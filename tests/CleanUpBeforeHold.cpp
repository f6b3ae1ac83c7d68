// Preloaded into a process, removes the first temporary copy of a model
// program (a name holding ".part-") just before the process first locks it,
// as another install's clean-up may in the moment between the creation of a
// named copy and its hold. With $CLEAN_UP_BEFORE_HOLD_HELD set, it holds the
// copy as that clean-up does while it removes it, and keeps it held. Each
// removal appends a line to $CLEAN_UP_BEFORE_HOLD_LOG, by which a test knows
// it took effect.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Flock = int (*)(int, int);

bool g_removed = false;

void noteRemoval(const char *path)
{
    const char *log = getenv("CLEAN_UP_BEFORE_HOLD_LOG");
    if (!log)
        return;
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!write(fd, path, strlen(path));
        (void)!write(fd, "\n", 1);
        close(fd);
    }
}

// Left open, so that the copy stays held by this "clean-up".
void holdAsCleanUp(const char *path, Flock realFlock)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        realFlock(fd, LOCK_SH | LOCK_NB);
}

void removeFirstCopy(int fd, Flock realFlock)
{
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return;
    path[length] = '\0';
    if (!strstr(path, ".part-"))
        return;
    if (getenv("CLEAN_UP_BEFORE_HOLD_HELD"))
        holdAsCleanUp(path, realFlock);
    if (unlink(path) == 0) {
        g_removed = true;
        noteRemoval(path);
    }
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    const auto next = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    if (!g_removed)
        removeFirstCopy(fd, next);
    return next(fd, operation);
}
