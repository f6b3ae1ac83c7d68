// Preloaded into a process, refuses an exclusive flock on a descriptor open
// for reading alone with EBADF, as NFS does, where flock is emulated by
// POSIX locks. Each refusal appends a line to $NFS_LOCKS_LOG, by which a
// test knows the refusal took effect.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Flock = int (*)(int, int);

bool readsAlone(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

void noteRefusal()
{
    const char *log = getenv("NFS_LOCKS_LOG");
    if (!log)
        return;
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const char line[] = "refused an exclusive lock on a reader\n";
        (void)!write(fd, line, sizeof line - 1);
        close(fd);
    }
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if ((operation & LOCK_EX) && readsAlone(fd)) {
        noteRefusal();
        errno = EBADF;
        return -1;
    }
    const auto next = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, operation);
}
