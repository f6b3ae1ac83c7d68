#include "ProcessTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tasklist {
namespace {

using Buffer = char[PATH_MAX];

// Builds "<root>/<pid>/<leaf>" in place, so that reading a few hundred
// processes allocates nothing per file.
class ProcPath
{
public:
    bool reset(const char *root, const char *pid)
    {
        const size_t rootLength = std::strlen(root);
        const size_t pidLength = std::strlen(pid);
        constexpr size_t longestLeaf = sizeof "cmdline";
        if (rootLength + pidLength + 2 + longestLeaf > sizeof buffer_)
            return false;
        std::memcpy(buffer_, root, rootLength);
        buffer_[rootLength] = '/';
        std::memcpy(buffer_ + rootLength + 1, pid, pidLength);
        base_ = rootLength + 1 + pidLength;
        buffer_[base_++] = '/';
        return true;
    }

    const char *leaf(const char *name)
    {
        std::strcpy(buffer_ + base_, name);
        return buffer_;
    }

private:
    Buffer buffer_;
    size_t base_ = 0;
};

// One read is enough: every file read here is far smaller than the buffer,
// and cmdline is only needed up to its first NUL.
size_t readFile(const char *path, char *buffer, size_t capacity)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t count = read(fd, buffer, capacity);
    close(fd);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

std::string_view baseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view exeName(ProcPath &path, Buffer &buffer)
{
    const ssize_t count = readlink(path.leaf("exe"), buffer, sizeof buffer);
    if (count <= 0)
        return {};
    std::string_view target(buffer, static_cast<size_t>(count));
    constexpr std::string_view deleted = " (deleted)";
    if (target.size() > deleted.size() && target.substr(target.size() - deleted.size()) == deleted)
        target.remove_suffix(deleted.size());
    return baseName(target);
}

std::string_view argv0Name(ProcPath &path, Buffer &buffer)
{
    const size_t count = readFile(path.leaf("cmdline"), buffer, sizeof buffer);
    return baseName({buffer, strnlen(buffer, count)});
}

std::string_view commName(ProcPath &path, Buffer &buffer)
{
    std::string_view comm(buffer, readFile(path.leaf("comm"), buffer, sizeof buffer));
    if (!comm.empty() && comm.back() == '\n')
        comm.remove_suffix(1);
    return comm;
}

// comm alone is cut to 15 characters, too short for the longer model names,
// hence the exe link first and argv[0] for processes whose link is closed.
std::string imageName(ProcPath &path)
{
    Buffer buffer;
    std::string_view name = exeName(path, buffer);
    if (name.empty())
        name = argv0Name(path, buffer);
    if (name.empty())
        name = commName(path, buffer);
    return std::string(name);
}

std::optional<unsigned long long> residentKiB(ProcPath &path)
{
    char buffer[256];
    const size_t count = readFile(path.leaf("statm"), buffer, sizeof buffer);
    const char *begin = buffer;
    const char *end = buffer + count;
    const char *resident = std::find(begin, end, ' ');
    unsigned long long pages = 0;
    if (resident == end || std::from_chars(resident + 1, end, pages).ec != std::errc())
        return std::nullopt;
    static const unsigned long long pageKiB = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) / 1024;
    return pages * pageKiB;
}

long parsePid(const char *name)
{
    const char *end = name + std::strlen(name);
    long pid = 0;
    const auto [last, error] = std::from_chars(name, end, pid);
    return error == std::errc() && last == end ? pid : 0;
}

std::optional<Process> readProcess(ProcPath &path, long pid)
{
    Process process;
    process.pid = pid;
    process.imageName = imageName(path);
    const std::optional<unsigned long long> memory = residentKiB(path);
    if (process.imageName.empty() || !memory)
        return std::nullopt;
    process.memoryKiB = *memory;
    return process;
}

struct Column
{
    size_t width;
    bool rightAligned;
};
constexpr std::array<Column, 5> columns{{{25, false}, {8, true}, {16, false}, {11, true}, {12, true}}};
using Cells = std::array<std::string_view, columns.size()>;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts and pads by characters rather than bytes, so that a UTF-8 name keeps
// its columns and is never split inside a character.
void appendLeft(std::string &out, std::string_view text, size_t width)
{
    size_t end = 0;
    size_t characters = 0;
    for (; end < text.size(); ++end) {
        if (!isContinuationByte(text[end]) && characters++ == width)
            break;
    }
    out.append(text.substr(0, end));
    out.append(width - std::min(characters, width), ' ');
}

// Numbers are never cut: a wrong figure would be worse than a ragged column.
void appendRight(std::string &out, std::string_view text, size_t width)
{
    out.append(width - std::min(text.size(), width), ' ');
    out.append(text);
}

void appendLine(std::string &out, const Cells &cells)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ' ';
        if (columns[i].rightAligned)
            appendRight(out, cells[i], columns[i].width);
        else
            appendLeft(out, cells[i], columns[i].width);
    }
    out += '\n';
}

void appendRule(std::string &out)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ' ';
        out.append(columns[i].width, '=');
    }
    out += '\n';
}

std::string memoryText(unsigned long long kib)
{
    char digits[24];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, kib).ptr - digits);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text + " K";
}

} // namespace

std::vector<Process> collectProcesses(const char *procRoot)
{
    std::vector<Process> processes;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(procRoot), closedir);
    if (!dir)
        return processes;
    ProcPath path;
    while (const dirent *entry = readdir(dir.get())) {
        const long pid = parsePid(entry->d_name);
        if (pid <= 0 || !path.reset(procRoot, entry->d_name))
            continue;
        if (std::optional<Process> process = readProcess(path, pid))
            processes.push_back(std::move(*process));
    }
    std::sort(processes.begin(), processes.end(),
              [](const Process &a, const Process &b) { return a.pid < b.pid; });
    return processes;
}

std::string formatTable(const std::vector<Process> &processes)
{
    std::string out;
    out.reserve(256 + processes.size() * 80);
    out += '\n';
    appendLine(out, {"Image Name", "PID", "Session Name", "Session#", "Mem Usage"});
    appendRule(out);
    for (const Process &process : processes) {
        char pid[24];
        const char *pidEnd = std::to_chars(pid, pid + sizeof pid, process.pid).ptr;
        // Every process is shown in interactive session 1, the console
        // session on Windows; a Linux session id means something else.
        appendLine(out, {process.imageName, std::string_view(pid, static_cast<size_t>(pidEnd - pid)),
                         "Console", "1", memoryText(process.memoryKiB)});
    }
    return out;
}

} // namespace tasklist
