#ifndef PROCESSTABLE_H
#define PROCESSTABLE_H

// Lists processes the way Windows' `tasklist` prints its default table, so
// that callers written against that output can search it unchanged.

#include <optional>
#include <string>
#include <vector>

namespace tasklist {

struct Process
{
    long pid = 0;
    std::string imageName;
    unsigned long long memoryKiB = 0;
};

// Reads every process folder under procRoot (normally "/proc"); a process
// that has ended or vanishes while being read is left out. Ascending PID
// order. Nothing when procRoot cannot be read, errno telling why.
std::optional<std::vector<Process>> collectProcesses(const char *procRoot);

// The blank line, header, rule and one row per process, '\n' line ends.
std::string formatTable(const std::vector<Process> &processes);

// The whole program: the table to out, or one line to err when procRoot
// cannot be read. Returns the exit status.
int printTable(const char *procRoot, int out, int err);

} // namespace tasklist

#endif // PROCESSTABLE_H
