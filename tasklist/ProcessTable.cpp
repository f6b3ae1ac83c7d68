#include "ProcessTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tasklist {
namespace {

using Buffer = char[PATH_MAX];

// Room for the folder of a thread under a process folder, "task/<tid>/".
constexpr size_t threadFolderCapacity = 32;
using ThreadFolder = char[threadFolderCapacity];

// Room for the longest name read under a process folder, "task/<tid>/cmdline".
constexpr size_t leafCapacity = threadFolderCapacity + 8;

// Builds "<root>/<pid>/<leaf>" in place, so that reading a few hundred
// processes allocates nothing per file.
class ProcPath
{
public:
    bool reset(const char *root, const char *pid)
    {
        const size_t rootLength = std::strlen(root);
        const size_t pidLength = std::strlen(pid);
        if (rootLength + pidLength + 2 + leafCapacity > sizeof buffer_)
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
        return leaf("", name);
    }

    const char *leaf(const char *folder, const char *name)
    {
        std::strcpy(stpcpy(buffer_ + base_, folder), name);
        return buffer_;
    }

private:
    Buffer buffer_;
    size_t base_ = 0;
};

// One read is enough: every file read here is far smaller than the buffer,
// and a cmdline cut at its size still holds the entries that name a program.
size_t readFile(const char *path, char *buffer, size_t capacity)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t count = read(fd, buffer, capacity);
    close(fd);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

// A file's own path and Windows' ways of writing one, as Wine's programs
// and drives have them.
constexpr std::string_view fileSeparators = "/";
constexpr std::string_view anySeparators = "/\\";

std::string_view baseName(std::string_view path, std::string_view separators = fileSeparators)
{
    const size_t separator = path.find_last_of(separators);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

long parsePid(const char *name)
{
    const char *end = name + std::strlen(name);
    long pid = 0;
    const auto [last, error] = std::from_chars(name, end, pid);
    return error == std::errc() && last == end ? pid : 0;
}

// Of the stat fields after comm, from the state on, those before num_threads.
constexpr size_t fieldsBeforeThreadCount = 17;

unsigned long threadCount(std::string_view fields)
{
    size_t blank = 0;
    for (size_t i = 0; i < fieldsBeforeThreadCount && blank != std::string_view::npos; ++i)
        blank = fields.find(' ', blank + 1);
    unsigned long threads = 0;
    if (blank != std::string_view::npos)
        std::from_chars(fields.data() + blank + 1, fields.data() + fields.size(), threads);
    return threads;
}

struct Status
{
    std::string_view comm;
    // The main thread has ended while others still run.
    bool leaderEnded;
};

using StatBuffer = char[1024];

// comm of a running process, from stat rather than the comm file: one read
// gives both. The kernel writes comm unescaped, so only the last ')' ends it.
// A leader that ended before its other threads shows as a zombie while its
// process still runs.
std::optional<Status> liveStatus(ProcPath &path, StatBuffer &buffer)
{
    const std::string_view stat(buffer, readFile(path.leaf("stat"), buffer, sizeof buffer));
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open
        || close + 2 >= stat.size())
        return std::nullopt;
    const std::string_view fields = stat.substr(close + 2);
    const char state = fields.front();
    if (state == 'X' || (state == 'Z' && threadCount(fields) <= 1))
        return std::nullopt;
    return Status{stat.substr(open + 1, close - open - 1), state == 'Z'};
}

// The kernel cuts comm to this many bytes.
constexpr size_t commLength = 15;

// comm is the start of a file's name: the whole name when shorter than the
// cut, so only a comm of full length stands for a longer name. An empty comm
// says nothing.
bool isNamedLike(std::string_view name, std::string_view comm)
{
    if (name.empty())
        return false;
    if (comm.empty() || comm.size() == commLength)
        return name.substr(0, comm.size()) == comm;
    return name == comm;
}

// The file a process runs, and the folder of the thread that names it.
struct RunningFile
{
    Buffer target;
    ThreadFolder thread = "";
    std::string_view name;
};

bool readRunningFile(ProcPath &path, RunningFile &file)
{
    const ssize_t count = readlink(path.leaf(file.thread, "exe"), file.target, sizeof file.target);
    if (count <= 0)
        return false;
    std::string_view target(file.target, static_cast<size_t>(count));
    constexpr std::string_view deleted = " (deleted)";
    if (target.size() > deleted.size() && target.substr(target.size() - deleted.size()) == deleted)
        target.remove_suffix(deleted.size());
    file.name = baseName(target);
    return !file.name.empty();
}

// A leader that has ended names neither its file nor its command line; a
// thread still running names both. Without a thread whose file can be read,
// the last thread found still has the command line.
void findRunningFile(ProcPath &path, long pid, bool leaderEnded, RunningFile &file)
{
    if (!leaderEnded) {
        readRunningFile(path, file);
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> threads(opendir(path.leaf("task")), closedir);
    if (!threads)
        return;
    while (const dirent *entry = readdir(threads.get())) {
        const long tid = parsePid(entry->d_name);
        if (tid <= 0 || tid == pid)
            continue;
        std::snprintf(file.thread, sizeof file.thread, "task/%ld/", tid);
        if (readRunningFile(path, file))
            return;
    }
}

// Wine's loader runs a Windows program in its own process, under the
// program's name in argv[0], written as Wine was given it: a Unix path, a
// Windows one or a bare name. Debian's builds and upstream's, Wine 9's
// single loader among them.
bool isWineLoader(std::string_view name)
{
    for (const std::string_view loader : {"wine", "wine64", "wine-preloader", "wine64-preloader"}) {
        if (name == loader)
            return true;
    }
    return false;
}

// Cuts the first entry off a command line; the last entry may lack its '\0'.
std::string_view takeEntry(std::string_view &cmdline)
{
    const size_t end = std::min(cmdline.find('\0'), cmdline.size());
    const std::string_view entry = cmdline.substr(0, end);
    cmdline.remove_prefix(std::min(end + 1, cmdline.size()));
    return entry;
}

// An entry's name, and the entries after it.
struct Entry
{
    std::string_view name;
    std::string_view rest;
};

Entry firstEntry(std::string_view cmdline, std::string_view separators)
{
    const std::string_view name = baseName(takeEntry(cmdline), separators);
    return {name, cmdline};
}

// Options may come before the file an interpreter runs, so any entry may be
// the one named like comm.
Entry entryNamedLike(std::string_view cmdline, std::string_view comm, std::string_view separators)
{
    for (Entry entry{{}, cmdline}; !entry.rest.empty();) {
        entry = firstEntry(entry.rest, separators);
        if (isNamedLike(entry.name, comm))
            return entry;
    }
    return {};
}

// Until Wine names its process after the Windows program, argv[0] is still
// the loader, or the script of that name that starts it: the program is then
// the first later entry that is neither a loader nor an option. A loader
// given none stays the loader.
std::string_view programRun(const Entry &entry)
{
    if (!isWineLoader(entry.name))
        return entry.name;
    for (std::string_view rest = entry.rest; !rest.empty();) {
        const std::string_view later = takeEntry(rest);
        const std::string_view name = baseName(later, anySeparators);
        if (!name.empty() && later.front() != '-' && !isWineLoader(name))
            return name;
    }
    return entry.name;
}

// Named by the file it runs, as on Windows, for comm follows the link it was
// started through or a name the program gave itself. Where that file is
// Wine's loader, the Windows program it runs instead, whatever comm says;
// where it is an interpreter, the script after it that comm names. Without a
// readable file, as for another user's process, any entry named like comm.
// Only the process's own folder is read: a path that a process names may lie
// on a mount that no longer answers.
std::string imageName(ProcPath &path, long pid, const Status &status)
{
    RunningFile running;
    findRunningFile(path, pid, status.leaderEnded, running);
    const bool runByWine = isWineLoader(running.name);
    if (!runByWine && isNamedLike(running.name, status.comm))
        return std::string(running.name);
    Buffer cmdlineBuffer;
    const std::string_view cmdline(
        cmdlineBuffer, readFile(path.leaf(running.thread, "cmdline"), cmdlineBuffer, sizeof cmdlineBuffer));
    const Entry argv0 = firstEntry(cmdline, anySeparators);
    if (runByWine && !argv0.name.empty())
        return std::string(programRun(argv0));
    if (running.name.empty()) {
        const Entry named = entryNamedLike(cmdline, status.comm, anySeparators);
        return std::string(named.name.empty() ? status.comm : programRun(named));
    }
    const Entry script = entryNamedLike(argv0.rest, status.comm, fileSeparators);
    return std::string(script.name.empty() ? running.name : programRun(script));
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

std::optional<Process> readProcess(ProcPath &path, long pid)
{
    StatBuffer stat;
    const std::optional<Status> status = liveStatus(path, stat);
    if (!status)
        return std::nullopt;
    Process process;
    process.pid = pid;
    process.imageName = imageName(path, pid, *status);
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

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Cuts and pads by characters rather than bytes, so that a UTF-8 name keeps
// its columns and is never split inside a character. Control characters are
// masked: a process names itself, and a newline would forge a row.
void appendLeft(std::string &out, std::string_view text, size_t width)
{
    size_t end = 0;
    size_t characters = 0;
    for (; end < text.size(); ++end) {
        if (!isContinuationByte(text[end]) && characters++ == width)
            break;
    }
    const size_t start = out.size();
    out.append(text.substr(0, end));
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), isControl, '?');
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

std::optional<std::vector<Process>> collectProcesses(const char *procRoot)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(procRoot), closedir);
    if (!dir)
        return std::nullopt;
    std::vector<Process> processes;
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

int printTable(const char *procRoot, int out, int err)
{
    const std::optional<std::vector<Process>> processes = collectProcesses(procRoot);
    if (!processes) {
        const char *reason = std::strerror(errno);
        writeAll(err, std::string("tasklist: cannot read ") + procRoot + ": " + reason + '\n');
        return 1;
    }
    return writeAll(out, formatTable(*processes)) ? 0 : 1;
}

} // namespace tasklist
