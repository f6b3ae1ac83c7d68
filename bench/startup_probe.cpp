// Starts a program on an X display where nothing else maps windows, waits
// for the first top-level window to be mapped and prints the microseconds
// from before the fork to that event and the program's VmRSS (KiB) then.
// The program is stopped at once, so the figure is of that moment, and then
// killed.
//   startup_probe PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const int timeoutMs = 30000;

long long nowUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

long rssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Blocks until the next X event or the deadline; false on the deadline.
bool nextEvent(Display *display, XEvent &event, long long deadlineUs)
{
    while (!XPending(display)) {
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        const long long leftMs = (deadlineUs - nowUs()) / 1000;
        if (leftMs <= 0 || poll(&fd, 1, int(leftMs)) <= 0)
            return false;
    }
    XNextEvent(display, &event);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const long long start = nowUs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }

    XEvent event;
    const long long deadline = start + timeoutMs * 1000LL;
    bool mapped = false;
    while (!mapped && nextEvent(display, event, deadline))
        mapped = event.type == MapNotify && event.xmap.event == root;
    const long long elapsed = nowUs() - start;
    kill(child, SIGSTOP);
    const long rss = rssKiB(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);

    if (!mapped) {
        std::fprintf(stderr, "%s mapped no window within %d ms\n", argv[1], timeoutMs);
        return 1;
    }
    std::printf("%lld %ld\n", elapsed, rss);
    return 0;
}
