// Stands in for Windows' `tasklist`: prints its default process table.

#include "ProcessTable.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string &text)
{
    const char *next = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

int main()
{
    return writeAll(STDOUT_FILENO, tasklist::formatTable(tasklist::collectProcesses("/proc"))) ? 0 : 1;
}
