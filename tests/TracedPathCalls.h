/*
 * Records the paths a body's system calls hand the kernel. The body runs in a forked child that
 * asks to be traced and stops itself, and the parent resumes it with PTRACE_SYSCALL from stop to
 * stop. At each call entry, recordPathCall matches the call number against pathArguments and
 * copies the listed argument's string from the child's memory, keeping call order. Nothing is
 * returned when fork, the tracing setup or the kernel's call information fails.
 */
#ifndef TRACEDPATHCALLS_H
#define TRACEDPATHCALLS_H

// Every path that a piece of code hands the kernel, seen by tracing its
// system calls in a child process, whichever library function made them.

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

struct PathCall
{
    // Bytes up to the first NUL, cut off once PATH_MAX is reached.
    QByteArray path;
    // Reads the link at path and follows nothing.
    bool readsLink;
};

struct TracedRun
{
    QList<PathCall> calls;
    // The body returned true and its process ended normally.
    bool succeeded;
};

namespace TracedPathCallsDetail {

struct PathArgument
{
    long call;
    // Which call argument, counted from 0, holds the path.
    int index;
    bool readsLink;
};

// The *at calls take a directory descriptor first, so their path is argument 1; the guarded calls
// exist only on some architectures.
constexpr PathArgument pathArguments[] = {
#ifdef SYS_open
    {SYS_open, 0, false},       {SYS_stat, 0, false},    {SYS_lstat, 0, false},
    {SYS_access, 0, false},     {SYS_readlink, 0, true},
#endif
#ifdef SYS_newfstatat
    {SYS_newfstatat, 1, false},
#endif
#ifdef SYS_fstatat64
    {SYS_fstatat64, 1, false},
#endif
#ifdef SYS_openat2
    {SYS_openat2, 1, false},
#endif
#ifdef SYS_faccessat2
    {SYS_faccessat2, 1, false},
#endif
    {SYS_openat, 1, false},     {SYS_statx, 1, false},   {SYS_faccessat, 1, false},
    {SYS_readlinkat, 1, true},  {SYS_chdir, 0, false},   {SYS_execve, 0, false},
};

inline pid_t waitChild(pid_t child, int &status)
{
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR)
        continue;
    return waited;
}

// PEEKDATA returns the data itself, so errno is cleared first to tell a word of -1 from a failure.
// With 8-byte words, "/tmp" fits in one word: the NUL at offset 4 ends the loop with 4 bytes.
inline QByteArray readString(pid_t child, unsigned long long address)
{
    QByteArray text;
    while (text.size() < PATH_MAX) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, child, address + text.size(), nullptr);
        if (errno != 0)
            break;
        char bytes[sizeof word];
        std::memcpy(bytes, &word, sizeof word);
        const char *end = static_cast<const char *>(std::memchr(bytes, '\0', sizeof bytes));
        text.append(bytes, end ? int(end - bytes) : int(sizeof bytes));
        if (end)
            break;
    }
    return text;
}

// False when this kernel tells nothing of the call it stopped at.
inline bool recordPathCall(pid_t child, QList<PathCall> &calls)
{
    __ptrace_syscall_info info;
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
        return false;
    // Exit stops carry the same stop signal but no arguments, so they are passed over.
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
        return true;
    for (const PathArgument &argument : pathArguments) {
        if (info.entry.nr == static_cast<unsigned long long>(argument.call))
            calls << PathCall{readString(child, info.entry.args[argument.index]), argument.readsLink};
    }
    return true;
}

inline void endChild(pid_t child)
{
    int status = 0;
    kill(child, SIGKILL);
    waitChild(child, status);
}

} // namespace TracedPathCallsDetail

// Runs body in a traced child; nothing when this machine permits no tracing
// of its system calls.
inline std::optional<TracedRun> tracedPathCalls(const std::function<bool()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        // Stopping here lets the parent set its options before body makes any call.
        raise(SIGSTOP);
        _exit(body() ? 0 : 1);
    }
    using namespace TracedPathCallsDetail;
    int status = 0;
    if (waitChild(child, status) != child || !WIFSTOPPED(status)
        || ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        endChild(child);
        return std::nullopt;
    }
    TracedRun run{{}, false};
    int signal = 0;
    while (ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0 && waitChild(child, status) == child
           && WIFSTOPPED(status)) {
        const bool atCall = WSTOPSIG(status) == (SIGTRAP | 0x80);
        // Other stops are signals meant for the child; they are handed back to it on the next
        // resume.
        signal = atCall ? 0 : WSTOPSIG(status);
        if (atCall && !recordPathCall(child, run.calls)) {
            endChild(child);
            return std::nullopt;
        }
    }
    // The loop also ends when ptrace or waitpid fails while the child is still alive, so it is
    // killed and reaped.
    if (!WIFEXITED(status) && !WIFSIGNALED(status))
        endChild(child);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

#endif // TRACEDPATHCALLS_H
