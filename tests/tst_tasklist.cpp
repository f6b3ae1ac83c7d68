/*
 * Tests the tasklist module and the built tasklist program: formatTable's fixed-width rows,
 * collectProcesses over a fake /proc tree that FakeProc writes in a temporary folder, printTable's
 * exit status and error line, and the program's listing of real children started in chosen shapes.
 * MachineFiles supplies real runnable files and links, whose paths rows write as {x}, {y} and
 * {elsewhere} and which are expanded before a fake process is written. Tests on real processes
 * wait until /proc shows the child's comm and state before running the lister, then read its
 * output through listedPids and rowStart. readsNothingAProcessNames uses staysInRoot to check that
 * collecting reaches no path past the fake root's own link reads.
 */
#include "ProcessTable.h"
#include "TestTimeouts.h"
#include "TracedPathCalls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The head formatTable prints before any row, and all it prints for no processes: a leading
// newline, the titles, and a rule whose runs of '=' give the column widths 25, 8, 16, 11 and 12.
// Output checks use it as a prefix, and listedPids skips exactly its size.
const QByteArray tableHead = "\n"
                             "Image Name                     PID Session Name        Session#    Mem Usage\n"
                             "========================= ======== ================ =========== ============\n";

// ThreadLink: the leader has ended, and only a thread's exe and cmdline name
// the file.
enum class Exe { None, Link, PlainFile, ThreadLink };
// Where printTable is pointed: the fake proc folder, a path never created, or an empty regular
// file, which printTable_data pairs with ENOENT and ENOTDIR.
enum class Root { Fake, Missing, PlainFile };

// What stat holds after comm: the state, then num_threads as the 18th field.
QByteArray statFields(char state, int threads = 1)
{
    // Only the state and the thread count vary between rows; the other numbers are fixed filler.
    // liveness relies on a zombie state with more than one thread still being listed.
    return QByteArray(1, state) + " 1 42 42 0 -1 4194304 90 0 0 0 3 1 0 0 20 0 " + QByteArray::number(threads)
           + " 0 1234 5123456 25\n";
}

// A command line as the kernel keeps it: every entry ends in '\0'.
QByteArray commandLine(const QList<QByteArray> &entries)
{
    // Default-constructed, so an empty list yields a null array, which FakeProc::write takes as no
    // file at all.
    QByteArray line;
    for (const QByteArray &entry : entries)
        line += entry + '\0';
    return line;
}

// A /proc-like folder: each process gets only the files a row asks for.
class FakeProc
{
public:
    // The folder handed to collectProcesses and printTable as their proc root; staysInRoot also
    // measures traced paths against it.
    QString root() const
    {
        return dir_.path();
    }

    // Every process added from now on works in folder.
    void setWorkingFolder(const QString &folder)
    {
        // An empty folder, the default, writes no cwd link; imageName points it at
        // MachineFiles::x() so that a bare argv[0] can be found there.
        workingFolder_ = folder;
    }

    // Writes root/pid/ with exe, cwd, cmdline, stat and statm. A null argument leaves that file
    // out, while an empty but non-null one writes an empty file. Exe::Link writes a symlink,
    // Exe::PlainFile a regular file that readlink cannot read, and Exe::ThreadLink puts exe and
    // cmdline under task/43 instead. stat is the pid, comm in parentheses, then statTail, e.g. "42
    // (sh) S 1 42 ...".
    void addProcess(const QString &pid, Exe exe, const QByteArray &exeTarget, const QByteArray &cmdline,
                    const QByteArray &comm, const QByteArray &statm = "900 25 10 1 0 40 0\n",
                    const QByteArray &statTail = statFields('S'))
    {
        const QString folder = dir_.filePath(pid);
        QVERIFY(QDir().mkpath(folder));
        if (exe == Exe::Link)
            link(exeTarget, folder + "/exe");
        if (exe == Exe::PlainFile)
            write(folder + "/exe", exeTarget);
        if (exe == Exe::ThreadLink)
            link(exeTarget, folder + "/task/43/exe");
        if (!workingFolder_.isEmpty())
            link(QFile::encodeName(workingFolder_), folder + "/cwd");
        // For an ended leader the leader's own cmdline is present but empty, and the row's cmdline
        // moves to the thread.
        write(folder + "/cmdline", exe == Exe::ThreadLink ? QByteArray("") : cmdline);
        if (exe == Exe::ThreadLink)
            write(folder + "/task/43/cmdline", cmdline);
        // An ended leader always gets state Z with two threads, overriding statTail, so it is one
        // that liveness says stays listed.
        const QByteArray status = exe == Exe::ThreadLink ? statFields('Z', 2) : statTail;
        // A null statTail leaves stat out, which the liveness rows treat as a process that has
        // vanished.
        if (!status.isNull())
            write(folder + "/stat", pid.toUtf8() + " (" + comm + ") " + status);
        write(folder + "/statm", statm);
    }

private:
    static void link(const QByteArray &target, const QString &path)
    {
        // task/43 does not exist yet for ThreadLink, so parent folders are made before symlink is
        // called.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // QVERIFY and QCOMPARE return only from this helper; a failure is still recorded against
        // the running test.
        QCOMPARE(symlink(target.constData(), QFile::encodeName(path).constData()), 0);
    }

    static void write(const QString &path, const QByteArray &content)
    {
        // Null content is how rows ask for a missing file; QByteArray("") is not null and writes
        // an empty one.
        if (content.isNull())
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Comparing the byte count catches a short write that would leave a fake file truncated.
        QCOMPARE(file.write(content), content.size());
    }

    // Removed with everything in it when the FakeProc is destroyed, so each test row starts from
    // an empty tree.
    QTemporaryDir dir_;
    QString workingFolder_;
};

// Files that a process's exe and command line may name, real or fake:
// runnable programs in {x}, links to two of them under other names in {y},
// and {elsewhere}, a folder holding neither.
class MachineFiles
{
public:
    MachineFiles()
    {
        // x holds the copied programs and y the links; {elsewhere} expands to the parent of both.
        QVERIFY(QDir(dir_.path()).mkpath("x") && QDir(dir_.path()).mkpath("y"));
        // Each name is a copy of the SHAPED_PROCESS binary, so every one really runs and
        // listsRunningProgramByItsFile can start it under any of these names; a name with a blank
        // and names longer than comm's 15 characters matter to imageName's rows.
        for (const char *name :
             {"Brelm VX-Q1390C.exe", "Brelm-M440.exe", "Tarvo-Q0575C.exe", "wine64", "dash"})
            QVERIFY(QFile::copy(SHAPED_PROCESS, x() + '/' + name));
        // Both links have names that differ from their targets', the case where exe and argv[0]
        // disagree.
        QVERIFY(QFile::link(x() + "/Brelm-M440.exe", y() + "/m440"));
        QVERIFY(QFile::link(x() + "/dash", y() + "/sh"));
    }

    QString x() const
    {
        return dir_.filePath("x");
    }

    QByteArray expand(QByteArray text) const
    {
        // Replaces placeholders in commands and paths alike, keeping any embedded NULs. The three
        // tokens do not overlap, so the order of replacement does not matter; e.g. "{y}/sh"
        // followed by NUL and "-c" becomes the y folder's path, "/sh", NUL, "-c".
        return text.replace("{x}", QFile::encodeName(x()))
            .replace("{y}", QFile::encodeName(y()))
            .replace("{elsewhere}", QFile::encodeName(dir_.path()));
    }

    QString expand(const QString &text) const
    {
        // Round-trips through the file-name encoding so that placeholders in QString rows expand
        // the same way as in byte rows.
        return QFile::decodeName(expand(QFile::encodeName(text)));
    }

private:
    QString y() const
    {
        return dir_.filePath("y");
    }

    // Every file and link lives only as long as this object; tests keep it alive until the lister
    // has run.
    QTemporaryDir dir_;
};

std::optional<std::vector<tasklist::Process>> collect(const FakeProc &proc)
{
    // The temporary encoded path lives until the end of the full expression, so the pointer stays
    // valid for the whole call.
    return tasklist::collectProcesses(QFile::encodeName(proc.root()).constData());
}

// Under root, and through a process's exe, cwd or root link only to read
// that link: where it leads may be a mount that no longer answers. A path
// relative to an open folder counts as outside, as nothing tells where.
bool staysInRoot(const PathCall &call, const QByteArray &root)
{
    // An empty path stands for a descriptor open already, as fstat has it.
    if (call.path.isEmpty() || call.path == root)
        return true;
    // Any absolute path outside root, and any relative path, fails here.
    if (!call.path.startsWith(root + '/'))
        return false;
    // Each component is checked, so task/43/exe counts as a link too. E.g. with root /r, readlink
    // of /r/42/exe passes, while a stat of /r/42/exe or any access to /r/42/cwd/prog.exe fails
    // because it goes through the link.
    const QList<QByteArray> parts = call.path.mid(root.size() + 1).split('/');
    for (int i = 0; i < parts.size(); ++i) {
        const bool isLink = parts.at(i) == "exe" || parts.at(i) == "cwd" || parts.at(i) == "root";
        if (isLink && (i + 1 < parts.size() || !call.readsLink))
            return false;
    }
    return true;
}

// The built lister's output, or what went wrong, which lacks the table head.
QByteArray runLister()
{
    // Without the variable the program cannot be found; the returned message then fails the
    // caller's tableHead check and is printed as the reason.
    const QString binDir = qEnvironmentVariable("LAUNCHER_BIN_DIR");
    if (binDir.isEmpty())
        return "LAUNCHER_BIN_DIR names the folder holding the built tasklist";
    QProcess lister;
    lister.start(binDir + "/tasklist", QStringList());
    // waitForFinished uses Qt's default timeout; a timeout, a crash or a non-zero exit each return
    // a message instead of the output.
    if (!lister.waitForFinished() || lister.exitStatus() != QProcess::NormalExit || lister.exitCode() != 0)
        return "tasklist failed: " + lister.errorString().toUtf8() + ' ' + lister.readAllStandardError();
    return lister.readAllStandardOutput();
}

// Read from the line's end: the columns after the name hold no blanks, while
// a name of any process on the machine may hold blanks or bytes that pad
// otherwise than they count.
QList<long> listedPids(const QByteArray &output)
{
    // Counted from the line's end, the PID is the fifth field. E.g. "A B.exe 4194304 Console 1
    // 1,000 K" has seven fields after simplified, and field 7 - 5 = 2 is 4194304; the grouped
    // memory holds commas, never blanks.
    constexpr int fieldsFromPid = 5; // PID, "Console", "1", memory, "K"
    QList<long> pids;
    // Assumes the output starts with tableHead, as each caller checks; what follows is one row per
    // line.
    for (const QByteArray &line : output.mid(tableHead.size()).split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line too short to hold the fields records 0 rather than being skipped.
        pids << (fields.size() >= fieldsFromPid ? fields.at(fields.size() - fieldsFromPid).toLong() : 0);
    }
    return pids;
}

QByteArray rowStart(const QString &name, qint64 pid)
{
    // The leading newline anchors the match at a row's start, so a longer name ending in the
    // wanted one cannot match. arg(name, -25) left-aligns the name in 25 characters and arg(pid,
    // 8) right-aligns the PID in 8, as formatTable does; names are not cut here, so only names of
    // up to 25 characters can match. E.g. "x.exe" with pid 42 gives a newline, "x.exe", 20 blanks,
    // a blank, six blanks, then "42 Console ".
    return '\n' + QString("%1 %2 Console ").arg(name, -25).arg(pid, 8).toUtf8();
}

// "(comm) S" from stat: the name and state a child has reached.
QByteArray commAndState(pid_t pid)
{
    // Reads the live /proc, not a fake tree, since callers wait on real children.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    // The first '(' and the last ')' bound comm even when it holds ')' or blanks, and the state is
    // the byte two past ')'. E.g. "123 (sh) S 1 ..." has open 4 and close 7, and mid(4, 6) is
    // "(sh) S". An unreadable file, or a text too short to hold the state, gives an empty array,
    // which the QTRY comparisons keep retrying.
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    return open >= 0 && close > open && close + 2 < text.size() ? text.mid(open, close + 3 - open)
                                                                : QByteArray();
}

// A child forked for one test, ended and reaped however the test ends.
class ForkedChild
{
public:
    // fork runs in the initializer so pid_ can be const; in the child pid_ is 0 and the body runs
    // there.
    explicit ForkedChild(void (*body)())
        : pid_(fork())
    {
        if (pid_ == 0) {
            body();
            // _exit ends the child without running the destructors or atexit handlers it inherited
            // from the test process, and keeps it from returning into the test.
            _exit(0);
        }
    }

    ~ForkedChild()
    {
        // A failed fork leaves -1 and nothing to clean up. SIGKILL stops a child still running;
        // waitpid then reaps it, and also reaps one that is already a zombie.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const
    {
        return pid_;
    }

private:
    const pid_t pid_;
};

} // namespace

// Lets QTest data columns hold the two enums.
Q_DECLARE_METATYPE(Exe)
Q_DECLARE_METATYPE(Root)

class TestTasklist : public QObject
{
    Q_OBJECT

private slots:
    void emptyTableIsHeadOnly();
    void row_data();
    void row();
    void imageName_data();
    void imageName();
    void liveness_data();
    void liveness();
    void collectSkipsVanishedAndSortsByPid();
    void readsNothingAProcessNames();
    void printTable_data();
    void printTable();
    void listsRunningProgramByItsFile_data();
    void listsRunningProgramByItsFile();
    void listsScriptByItsOwnName();
    void leavesOutRealZombie();
};

void TestTasklist::emptyTableIsHeadOnly()
{
    // An empty vector yields the head alone, with no row line.
    QCOMPARE(QByteArray::fromStdString(tasklist::formatTable({})), tableHead);
}

void TestTasklist::row_data()
{
    // line is the expected row without the head before it or the newline after it, both of which
    // row() adds.
    QTest::addColumn<QString>("name");
    QTest::addColumn<long>("pid");
    QTest::addColumn<qulonglong>("memoryKiB");
    QTest::addColumn<QString>("line");

    // Names are left-aligned in 25 characters, PIDs right-aligned in 8, and memory is in KiB
    // grouped by commas; a wide memory value widens the row instead of being cut.
    QTest::newRow("short name")
        << "Tarvo-M210.exe" << 4242L << 12345ULL
        << "Tarvo-M210.exe                4242 Console                    1     12,345 K";
    QTest::newRow("exactly 25")
        << "Tarvo-Q0575C-Launcher.exe" << 7L << 8ULL
        << "Tarvo-Q0575C-Launcher.exe        7 Console                    1          8 K";
    QTest::newRow("longer than 25 is cut")
        << "Zarn-K1380LT-Service-Host.exe" << 31337L << 999ULL
        << "Zarn-K1380LT-Service-Host    31337 Console                    1        999 K";
    // A seven-digit PID still leaves one blank of padding inside its 8 columns, after the name's
    // own 6 blanks of padding and the separator.
    QTest::newRow("blank in name, 7-digit pid")
        << "Brelm VX-Q1390C.exe" << 4194304L << 1000ULL
        << "Brelm VX-Q1390C.exe        4194304 Console                    1      1,000 K";
    QTest::newRow("big memory fills its column")
        << "Brelm-Q0975C.exe" << 2L << 123456789ULL
        << "Brelm-Q0975C.exe                 2 Console                    1 123,456,789 K";
    QTest::newRow("wider memory is not cut")
        << "Brelm-Q0975C.exe" << 2L << 1234567890ULL
        << "Brelm-Q0975C.exe                 2 Console                    1 1,234,567,890 K";
    // The cut counts characters, not UTF-8 bytes, so multibyte letters do not shorten the kept
    // name.
    QTest::newRow("non-ASCII cut by characters")
        << "Überlänge-Brelm-M440-Ärger.exe" << 55L << 0ULL
        << "Überlänge-Brelm-M440-Ärge       55 Console                    1          0 K";
    // The newline becomes '?' before the cut, so no second row can appear in the table.
    QTest::newRow("newline cannot forge a row")
        << "x\nTarvo-M210.exe 9 Console" << 3L << 1ULL
        << "x?Tarvo-M210.exe 9 Consol        3 Console                    1          1 K";
    // Each control byte becomes one '?', while multibyte UTF-8 characters stay whole.
    QTest::newRow("tab, escape and DEL masked, UTF-8 kept")
        << QString::fromUtf8("\tÄ\x1b\x7f.exe") << 3L << 1ULL
        << "?Ä??.exe                         3 Console                    1          1 K";
}

void TestTasklist::row()
{
    QFETCH(QString, name);
    QFETCH(long, pid);
    QFETCH(qulonglong, memoryKiB);
    QFETCH(QString, line);

    // A single Process, initialized in the order pid, image name, memory in KiB.
    const std::string table = tasklist::formatTable({{pid, name.toStdString(), memoryKiB}});
    QCOMPARE(QByteArray::fromStdString(table), tableHead + line.toUtf8() + '\n');
}

void TestTasklist::imageName_data()
{
    QTest::addColumn<Exe>("exe");
    QTest::addColumn<QByteArray>("exeTarget");
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QString>("expected");

    // Null, so rows that use it write no exe target or no cmdline file at all.
    const QByteArray none;
    // The explicit length keeps the embedded NULs: a cmdline of two entries, each ending in NUL,
    // 40 bytes in all.
    const QByteArray modelArgs("/opt/models/Brelm VX-Q1390C.exe\0--quiet\0", 40);
    // The program's file name cut to the 15 characters the kernel keeps in comm.
    const QByteArray modelComm = "Brelm VX-Q1390C";
    const QByteArray loader = "/usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2";
    const QByteArray wine64 = "/usr/lib/wine/wine64";

    // Each row gives how exe is written, its target, the raw cmdline, comm, and the image name
    // collectProcesses must choose. {x} and {y} name the real MachineFiles; the other paths need
    // not exist.
    QTest::newRow("exe link first, even dangling")
        << Exe::Link << QByteArray("/opt/models/Tarvo-M210.exe") << QByteArray("wine\0", 5)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    // The kernel appends " (deleted)" to the exe link of a removed file; only that suffix is
    // dropped.
    QTest::newRow("deleted exe loses the suffix")
        << Exe::Link << QByteArray("/opt/models/Brelm VX-Q1390C.exe (deleted)") << modelArgs << modelComm
        << "Brelm VX-Q1390C.exe";
    QTest::newRow("no exe link: argv[0] base name, not 15-char comm")
        << Exe::None << none << modelArgs << modelComm << "Brelm VX-Q1390C.exe";
    QTest::newRow("unreadable exe link: argv[0] without folder")
        << Exe::PlainFile << QByteArray("not a link") << QByteArray("Zarn-K1380LT.exe\0", 17)
        << QByteArray("Zarn-K1380LT.ex") << "Zarn-K1380LT.exe";
    QTest::newRow("script through /bin/sh: its cmdline entry, not the shell")
        << Exe::Link << QByteArray("/usr/bin/dash") << QByteArray("/bin/sh\0/opt/x/Tarvo-M210.exe\0", 30)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("long script name, unreadable exe: later cmdline entry")
        << Exe::PlainFile << QByteArray("not a link")
        << QByteArray("/bin/sh\0-e\0/opt/models/Brelm VX-Q1390C.exe\0", 44) << modelComm
        << "Brelm VX-Q1390C.exe";
    QTest::newRow("program run by the loader: its cmdline entry")
        << Exe::Link << loader << loader + QByteArray("\0/opt/models/Zarn-K1380LT.exe\0", 30)
        << QByteArray("Zarn-K1380LT.ex") << "Zarn-K1380LT.exe";
    // An argv[0] rewritten to a bare "0" is not taken as a name; comm is used instead.
    QTest::newRow("rewritten argv, no exe: comm, not \"0\"")
        << Exe::None << none << QByteArray("0\0", 2) << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("renamed thread: exe, not comm")
        << Exe::Link << QByteArray("/usr/lib/firefox-esr/firefox-esr")
        << QByteArray("/usr/lib/firefox-esr/firefox-esr\0-contentproc\0", 46) << QByteArray("Web Content")
        << "firefox-esr";
    QTest::newRow("started through a link of another name: exe, not argv[0]")
        << Exe::Link << QByteArray("{x}/Brelm-M440.exe") << QByteArray("{y}/m440\0", 9) << QByteArray("m440")
        << "Brelm-M440.exe";
    QTest::newRow("link found on PATH, started by its name elsewhere: exe")
        << Exe::Link << QByteArray("{x}/Brelm-M440.exe") << QByteArray("m440\0", 5) << QByteArray("m440")
        << "Brelm-M440.exe";
    // In the Wine rows the exe link names the loader while argv[0] is the program, and cmdline
    // ends in extra NULs after it.
    QTest::newRow("Wine: the program argv[0] names, not the loader")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("{x}/Tarvo-M210.exe\0\0\0", 21)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("Wine, a name longer than comm")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("{x}/Brelm VX-Q1390C.exe\0\0", 25)
        << modelComm << "Brelm VX-Q1390C.exe";
    QTest::newRow("Wine started in the program's folder: argv[0] as given")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("Tarvo-M210.exe\0\0", 16)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    // A Windows path's last component after the backslash is the name.
    QTest::newRow("Wine opened from a file manager: a Windows path")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("Z:\\x\\Tarvo-M210.exe\0\0", 21)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("Wine, a thread name as comm")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("{x}/Tarvo-M210.exe\0\0", 20)
        << QByteArray("MainThreadNm") << "Tarvo-M210.exe";
    QTest::newRow("Wine, its program's file gone: argv[0] all the same")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64") << QByteArray("/nowhere/Tarvo-M210.exe\0", 24)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("Wine's own service: its Windows name")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64")
        << QByteArray("C:\\windows\\system32\\services.exe\0", 33) << QByteArray("services.exe")
        << "services.exe";
    QTest::newRow("Wine 9's single loader")
        << Exe::Link << QByteArray("/opt/wine/bin/wine") << QByteArray("C:\\m\\Brelm-M440.exe\0", 20)
        << QByteArray("Brelm-M440.exe") << "Brelm-M440.exe";
    QTest::newRow("Wine's preloader")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64-preloader") << QByteArray("{x}/Tarvo-M210.exe\0", 19)
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    // Before Wine names its process, argv[0] is the loader itself and the program follows as a
    // later entry.
    QTest::newRow("Wine's loader before naming: the program after it")
        << Exe::Link << wine64 << commandLine({wine64, "{x}/Tarvo-M210.exe", "{x}/Tarvo-M210.exe"})
        << QByteArray("wine64") << "Tarvo-M210.exe";
    QTest::newRow("Wine's loader before naming, a Windows path")
        << Exe::Link << wine64 << commandLine({"wine64", "Z:\\x\\Tarvo-M210.exe"}) << QByteArray("wine64")
        << "Tarvo-M210.exe";
    QTest::newRow("Wine's preloader before the loader")
        << Exe::Link << QByteArray("/usr/lib/wine/wine64-preloader")
        << commandLine({"/usr/lib/wine/wine64-preloader", wine64, "{x}/Brelm VX-Q1390C.exe"})
        << QByteArray("wine64-preloade") << "Brelm VX-Q1390C.exe";
    // start is listed, not the file given after /unix.
    QTest::newRow("Wine's loader running start /unix: start")
        << Exe::Link << wine64 << commandLine({wine64, "start", "/unix", "{x}/Tarvo-M210.exe"})
        << QByteArray("wine64") << "start";
    QTest::newRow("Wine's loader given an option only: the loader")
        << Exe::Link << wine64 << commandLine({wine64, "--version"}) << QByteArray("wine64") << "wine64";
    QTest::newRow("Debian's wine script from a shell: the program after it")
        << Exe::Link << QByteArray("/usr/bin/dash")
        << commandLine({"/bin/sh", "-e", "/usr/bin/wine", "{x}/Tarvo-M210.exe", "{x}/Tarvo-M210.exe"})
        << QByteArray("wine") << "Tarvo-M210.exe";
    // The same cmdline as the row above, but comm already names the program.
    QTest::newRow("Debian's wine script through binfmt: the program comm names")
        << Exe::Link << QByteArray("/usr/bin/dash")
        << commandLine({"/bin/sh", "-e", "/usr/bin/wine", "{x}/Tarvo-M210.exe", "{x}/Tarvo-M210.exe"})
        << QByteArray("Tarvo-M210.exe") << "Tarvo-M210.exe";
    QTest::newRow("another user's Wine loader before naming: the program after it")
        << Exe::None << none << commandLine({wine64, "{x}/Tarvo-M210.exe"}) << QByteArray("wine64")
        << "Tarvo-M210.exe";
    // An empty cmdline file with the loader as exe falls back to the loader's own name.
    QTest::newRow("Wine with no program: the loader") << Exe::Link << QByteArray("/usr/lib/wine/wine64")
                                                      << QByteArray("") << QByteArray("wine64") << "wine64";
    QTest::newRow("Wine, leader ended: a live thread's cmdline")
        << Exe::ThreadLink << QByteArray("/usr/lib/wine/wine64") << QByteArray("{x}/Tarvo-Q0575C.exe\0\0", 22)
        << QByteArray("Tarvo-Q0575C.ex") << "Tarvo-Q0575C.exe";
    QTest::newRow("another user's Wine program: the Windows path's entry named like comm")
        << Exe::None << none << QByteArray("Z:\\x\\Tarvo-M210.exe\0", 20) << QByteArray("Tarvo-M210.exe")
        << "Tarvo-M210.exe";
    // A command string given to the shell is not a file name, so the exe link wins.
    QTest::newRow("sh, a link to dash, running a command: dash")
        << Exe::Link << QByteArray("{x}/dash") << QByteArray("{y}/sh\0-c\0sleep 5\0", 18) << QByteArray("sh")
        << "dash";
    // comm here is a prefix of an argument's base name but not equal to it, so it does not select
    // that argument; the next two rows check the same with other exe shapes.
    QTest::newRow("short comm of a link is no prefix of an argument")
        << Exe::Link << QByteArray("/usr/bin/sleep") << QByteArray("Tarvo\0/x/Tarvo-M210.exe.log\0", 28)
        << QByteArray("Tarvo") << "sleep";
    QTest::newRow("short thread name is no prefix of an argument")
        << Exe::Link << QByteArray("/usr/bin/tail") << QByteArray("tail\0-f\0/x/Tarvo-M210.exe.log\0", 30)
        << QByteArray("Tarvo") << "tail";
    QTest::newRow("short comm, no exe: no prefix of an argument either")
        << Exe::None << none << QByteArray("Tarvo\0/x/Tarvo-M210.exe.log\0", 28) << QByteArray("Tarvo")
        << "Tarvo";
    // ThreadLink with an empty cmdline leaves both cmdline files empty, so only the thread's exe
    // link names the process.
    QTest::newRow("leader ended: a live thread's exe")
        << Exe::ThreadLink << QByteArray("/opt/models/Tarvo-Q0575C.exe") << QByteArray("")
        << QByteArray("Tarvo-Q0575C.ex") << "Tarvo-Q0575C.exe";
    QTest::newRow("file given to sh, a link to dash: dash, not the file")
        << Exe::Link << QByteArray("/usr/bin/dash") << QByteArray("/bin/sh\0/opt/models/Brelm-M440.exe\0", 35)
        << QByteArray("sh") << "dash";
    // A comm equal to a folder inside a path, not to its last component, does not make that entry
    // the name.
    QTest::newRow("folder named like comm does not count")
        << Exe::None << none << QByteArray("/opt/Tarvo-M210/run\0", 20) << QByteArray("Tarvo-M210")
        << "Tarvo-M210";
    // Empty comm with no cmdline file: only the exe link is left to give a name.
    QTest::newRow("empty comm: exe base name")
        << Exe::Link << QByteArray("/opt/models/Brelm-M440.exe") << none << QByteArray() << "Brelm-M440.exe";
    // The empty first entry is passed over for the first entry that has a name.
    QTest::newRow("empty comm, no exe: first named cmdline entry")
        << Exe::None << none << QByteArray("\0/opt/Tarvo-K330R.exe\0x\0", 24) << QByteArray()
        << "Tarvo-K330R.exe";
    // Kernel threads have no cmdline; their comm is kept as is, slash included.
    QTest::newRow("kernel thread: comm, slash kept")
        << Exe::None << none << QByteArray("") << QByteArray("kworker/0:1") << "kworker/0:1";
    QTest::newRow("empty argv[0]: comm")
        << Exe::None << none << QByteArray("\0--flag\0", 8) << QByteArray("Tarvo-K330R") << "Tarvo-K330R";
    QTest::newRow("no cmdline file: comm")
        << Exe::None << none << none << QByteArray("Brelm-M440") << "Brelm-M440";
}

void TestTasklist::imageName()
{
    QFETCH(Exe, exe);
    QFETCH(QByteArray, exeTarget);
    QFETCH(QByteArray, cmdline);
    QFETCH(QByteArray, comm);
    QFETCH(QString, expected);

    // Lives through collect, so links into x and y resolve while names are chosen.
    const MachineFiles files;
    FakeProc proc;
    // The fake process's cwd points at x, where a relative argv[0] from a row exists as a real
    // file.
    proc.setWorkingFolder(files.x());
    // Placeholders are expanded in the exe target and cmdline only; comm is written as given, and
    // the pid is 42 in every row.
    proc.addProcess("42", exe, files.expand(exeTarget), files.expand(cmdline), comm);
    const std::optional<std::vector<tasklist::Process>> processes = collect(proc);
    QVERIFY(processes);
    // Exactly one process is expected, as the fake tree holds no other.
    QCOMPARE(processes->size(), size_t(1));
    QCOMPARE(QString::fromStdString(processes->front().imageName), expected);
}

void TestTasklist::liveness_data()
{
    // Each row sets comm and what stat holds after it; listed says whether collectProcesses keeps
    // the process.
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QByteArray>("statTail");
    QTest::addColumn<bool>("listed");

    const QByteArray model = "Tarvo-M210.exe";
    QTest::newRow("sleeping") << model << statFields('S') << true;
    QTest::newRow("running") << model << statFields('R') << true;
    QTest::newRow("idle kernel thread") << QByteArray("kworker/0:1") << statFields('I') << true;
    QTest::newRow("zombie left out") << model << statFields('Z') << false;
    QTest::newRow("dead left out") << model << statFields('X') << false;
    // A zombie leader whose process still has three threads is listed.
    QTest::newRow("ended leader, threads still run") << model << statFields('Z', 3) << true;
    // stat reads "42 (a) Z 1 (b) S ..."; only the text after the last ')' is the state, so the Z
    // inside comm is ignored.
    QTest::newRow("')' and blanks in comm: state after the last ')'")
        << QByteArray("a) Z 1 (b") << statFields('S') << true;
    QTest::newRow("zombie whose comm mimics a live state")
        << QByteArray("x) S 3 (y") << statFields('Z') << false;
    // A null tail writes no stat file; an empty one writes "42 (comm) " with no state after it.
    QTest::newRow("no stat: vanished") << model << QByteArray() << false;
    QTest::newRow("stat ends after comm") << model << QByteArray("") << false;
}

void TestTasklist::liveness()
{
    QFETCH(QByteArray, comm);
    QFETCH(QByteArray, statTail);
    QFETCH(bool, listed);

    FakeProc proc;
    // No exe and no cmdline, so a listed process can only be named by comm, which the check below
    // relies on.
    proc.addProcess("42", Exe::None, QByteArray(), QByteArray(), comm, "900 25 10 1 0 40 0\n", statTail);
    const std::optional<std::vector<tasklist::Process>> processes = collect(proc);
    QVERIFY(processes);
    QCOMPARE(processes->size(), size_t(listed ? 1 : 0));
    if (listed)
        QCOMPARE(QByteArray::fromStdString(processes->front().imageName), comm);
}

void TestTasklist::collectSkipsVanishedAndSortsByPid()
{
    const QByteArray none;
    FakeProc proc;
    // Each cmdline literal converts through a C string, so it stops at its first NUL and the file
    // holds just the name with no terminator; a null comm makes stat read "100 () S ...".
    proc.addProcess("100", Exe::None, none, "a\0", none);
    // statm's second field is the resident page count: 3 here, 25 in the default.
    proc.addProcess("20", Exe::None, none, "b\0", none, "1 3 0\n");
    proc.addProcess("3", Exe::None, none, "c\0", none);
    // Folders named self and 12ab are not all digits and must not become processes.
    proc.addProcess("self", Exe::None, none, "self\0", none);
    proc.addProcess("12ab", Exe::None, none, "x\0", none);
    // pid 7 lacks statm and pid 8 has neither cmdline nor comm; neither may appear in the result.
    proc.addProcess("7", Exe::None, none, "gone before statm\0", none, none);
    proc.addProcess("8", Exe::None, none, none, none);

    const std::optional<std::vector<tasklist::Process>> processes = collect(proc);
    QVERIFY(processes);
    QStringList rows;
    for (const tasklist::Process &process : *processes)
        rows << QString("%1 %2 %3")
                    .arg(process.pid)
                    .arg(QString::fromStdString(process.imageName))
                    .arg(process.memoryKiB);
    // memoryKiB is resident pages times the page size in KiB; with 4096-byte pages, 25 pages give
    // 100 KiB.
    const qulonglong pageKiB = qulonglong(sysconf(_SC_PAGESIZE)) / 1024;
    // Sorted by numeric PID, 3, 20, 100, not by the text order of the folder names.
    QCOMPARE(rows, QStringList({QString("3 c %1").arg(25 * pageKiB), QString("20 b %1").arg(3 * pageKiB),
                                QString("100 a %1").arg(25 * pageKiB)}));
}

// The shapes in which a process names files beside the one it runs: Wine
// started in its program's folder, a shell started through a link, a link
// found on PATH, a leader that has ended, Wine's loader before it names its
// process.
void TestTasklist::readsNothingAProcessNames()
{
    // Each process below names, through cwd, argv[0] or a later cmdline entry, a file that really
    // exists in x or y, so reaching it would succeed and show up in the trace.
    const MachineFiles files;
    FakeProc proc;
    proc.setWorkingFolder(files.x());
    proc.addProcess("41", Exe::Link, files.expand(QByteArray("{x}/wine64")),
                    QByteArray("Tarvo-M210.exe\0\0", 16), "Tarvo-M210.exe");
    proc.addProcess("42", Exe::Link, files.expand(QByteArray("{x}/dash")),
                    files.expand(QByteArray("{y}/sh\0-c\0sleep 5\0", 18)), "sh");
    proc.addProcess("43", Exe::Link, files.expand(QByteArray("{x}/Brelm-M440.exe")), QByteArray("m440\0", 5),
                    "m440");
    proc.addProcess("44", Exe::ThreadLink, files.expand(QByteArray("{x}/Tarvo-Q0575C.exe")),
                    QByteArray("Tarvo-Q0575C.exe\0", 17), "Tarvo-Q0575C.ex");
    proc.addProcess("45", Exe::Link, files.expand(QByteArray("{x}/wine64")),
                    files.expand(commandLine({"{x}/wine64", "{x}/Tarvo-Q0575C.exe"})), "wine64");

    // The collection runs inside tracedPathCalls, whose result carries whether the lambda returned
    // true and the path calls it recorded; all five fake processes must be listed.
    const std::optional<TracedRun> run = tracedPathCalls([&] {
        const std::optional<std::vector<tasklist::Process>> processes = collect(proc);
        return processes && processes->size() == 5;
    });
    // No result means tracing is unavailable here, so the test is skipped rather than failed.
    if (!run)
        QSKIP("this machine permits no tracing of a child");
    QVERIFY(run->succeeded);
    // An empty record would pass the loop below trivially, so at least one call is required.
    QVERIFY(!run->calls.isEmpty());
    const QByteArray root = QFile::encodeName(proc.root());
    for (const PathCall &call : run->calls)
        QVERIFY2(staysInRoot(call, root), call.path.constData());
}

void TestTasklist::printTable_data()
{
    QTest::addColumn<Root>("root");
    QTest::addColumn<bool>("outputFull");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");

    // outputFull points the output at /dev/full, where every write fails with ENOSPC; error is the
    // errno whose text stderr must carry, 0 for none.
    QTest::newRow("readable root: table, status 0") << Root::Fake << false << 0 << 0;
    QTest::newRow("missing root: one line to stderr, status 1") << Root::Missing << false << ENOENT << 1;
    QTest::newRow("root not a folder: one line to stderr, status 1")
        << Root::PlainFile << false << ENOTDIR << 1;
    QTest::newRow("output not written: status 1") << Root::Fake << true << 0 << 1;
}

void TestTasklist::printTable()
{
    QFETCH(Root, root);
    QFETCH(bool, outputFull);
    QFETCH(int, error);
    QFETCH(int, status);

    FakeProc proc;
    proc.addProcess("42", Exe::None, QByteArray(), QByteArray(), "Tarvo-M210.exe");
    QTemporaryDir elsewhere;
    QString rootPath = proc.root();
    if (root == Root::Missing)
        rootPath = elsewhere.filePath("missing");
    if (root == Root::PlainFile) {
        rootPath = elsewhere.filePath("file");
        // Opening for writing creates an empty regular file; it is closed when file leaves this
        // block.
        QFile file(rootPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QTemporaryFile out;
    QTemporaryFile err;
    QFile full("/dev/full");
    QVERIFY(out.open() && err.open());
    // /dev/full is opened only for the output-full row, as the || short-circuits otherwise.
    QVERIFY(!outputFull || full.open(QIODevice::WriteOnly));

    const int outFd = outputFull ? full.handle() : out.handle();
    // printTable writes to raw descriptors, so the temporary files' handles are passed directly
    // and read back afterwards.
    QCOMPARE(tasklist::printTable(QFile::encodeName(rootPath).constData(), outFd, err.handle()), status);

    QVERIFY(out.seek(0) && err.seek(0));
    const QByteArray written = out.readAll();
    // The one stderr line names the root and strerror's text, e.g. "tasklist: cannot read"
    // followed by the missing path, ": No such file or directory" and a newline. A failed write to
    // stdout has error 0, so stderr must stay empty.
    const QByteArray message = error == 0 ? QByteArray()
                                          : "tasklist: cannot read " + QFile::encodeName(rootPath) + ": "
                                                + QByteArray(std::strerror(error)) + '\n';
    QCOMPARE(err.readAll(), message);
    // On any failure stdout stays empty; in the output-full row out is never written at all.
    if (error != 0 || outputFull)
        QCOMPARE(written, QByteArray());
    else
        QVERIFY2(written.startsWith(tableHead) && written.contains(rowStart("Tarvo-M210.exe", 42)), written);
}

void TestTasklist::listsRunningProgramByItsFile_data()
{
    // Each row starts a real copy of the shaped program: program is the file run, argv0 the name
    // it is given, threadName and endLeader reach it through the environment, and arguments follow
    // argv0.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argv0");
    QTest::addColumn<QByteArray>("threadName");
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<bool>("endLeader");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("listedAs");

    // {x}/wine64 stands for Wine's loader; the program it runs need not exist.
    const QStringList none;
    QTest::newRow("started by its own path")
        << QString("{x}/Brelm VX-Q1390C.exe") << "{x}/Brelm VX-Q1390C.exe" << QByteArray() << "{elsewhere}"
        << false << none << "Brelm VX-Q1390C.exe";
    QTest::newRow("started through a link of another name")
        << QString("{y}/m440") << "{y}/m440" << QByteArray() << "{elsewhere}" << false << none
        << "Brelm-M440.exe";
    QTest::newRow("link found on PATH, started by its name elsewhere")
        << QString("{y}/m440") << "m440" << QByteArray() << "{elsewhere}" << false << none
        << "Brelm-M440.exe";
    QTest::newRow("renamed its thread")
        << QString("{x}/Brelm-M440.exe") << "{x}/Brelm-M440.exe" << QByteArray("worker") << "{elsewhere}"
        << false << none << "Brelm-M440.exe";
    // Two empty arguments make the cmdline end in extra NULs, as Wine's does.
    QTest::newRow("Wine's shape") << QString("{x}/wine64") << "{x}/Tarvo-M210.exe"
                                  << QByteArray("Tarvo-M210.exe") << "{elsewhere}" << false
                                  << QStringList{"", ""} << "Tarvo-M210.exe";
    QTest::newRow("Wine's shape, a name longer than comm")
        << QString("{x}/wine64") << "{x}/Brelm VX-Q1390C.exe" << QByteArray("Brelm VX-Q1390C")
        << "{elsewhere}" << false << none << "Brelm VX-Q1390C.exe";
    // Working folder {x} lets the bare argv[0] resolve as a file beside the program.
    QTest::newRow("Wine's shape, started in the program's folder")
        << QString("{x}/wine64") << "Tarvo-M210.exe" << QByteArray("Tarvo-M210.exe") << "{x}" << false << none
        << "Tarvo-M210.exe";
    QTest::newRow("Wine's shape, opened from a file manager")
        << QString("{x}/wine64") << "Z:\\x\\Tarvo-M210.exe" << QByteArray("Tarvo-M210.exe") << "{elsewhere}"
        << false << none << "Tarvo-M210.exe";
    QTest::newRow("Wine's shape, a named main thread")
        << QString("{x}/wine64") << "{x}/Tarvo-M210.exe" << QByteArray("MainThreadNm") << "{elsewhere}"
        << false << none << "Tarvo-M210.exe";
    QTest::newRow("Wine's shape, its program's file gone")
        << QString("{x}/wine64") << "{elsewhere}/gone/Tarvo-M210.exe" << QByteArray("Tarvo-M210.exe")
        << "{elsewhere}" << false << none << "Tarvo-M210.exe";
    QTest::newRow("Wine's shape, its leader ended")
        << QString("{x}/wine64") << "{x}/Tarvo-Q0575C.exe" << QByteArray("Tarvo-Q0575C.ex") << "{elsewhere}"
        << true << none << "Tarvo-Q0575C.exe";
    // argv0 is the loader itself and the program follows twice, as before Wine names its process.
    QTest::newRow("Wine's shape before naming: the program after the loader")
        << QString("{x}/wine64") << "{x}/wine64" << QByteArray() << "{elsewhere}" << false
        << QStringList{"{x}/Tarvo-M210.exe", "{x}/Tarvo-M210.exe"} << "Tarvo-M210.exe";
    QTest::newRow("short thread name, longer argument")
        << QString("{x}/Brelm-M440.exe") << "{x}/Brelm-M440.exe" << QByteArray("Tarvo") << "{elsewhere}"
        << false << QStringList{"{x}/Tarvo-M210.exe.log"} << "Brelm-M440.exe";
    QTest::newRow("leader ended, a thread still runs")
        << QString("{x}/Tarvo-Q0575C.exe") << "{x}/Tarvo-Q0575C.exe" << QByteArray() << "{elsewhere}" << true
        << none << "Tarvo-Q0575C.exe";
}

void TestTasklist::listsRunningProgramByItsFile()
{
    QFETCH(QString, program);
    QFETCH(QString, argv0);
    QFETCH(QByteArray, threadName);
    QFETCH(QString, workingFolder);
    QFETCH(bool, endLeader);
    QFETCH(QStringList, arguments);
    QFETCH(QString, listedAs);

    const MachineFiles files;
    // SHAPE_THREAD_NAME and SHAPE_END_LEADER are set only for rows that ask; the rest of the
    // environment is inherited.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!threadName.isEmpty())
        environment.insert("SHAPE_THREAD_NAME", QString::fromUtf8(threadName));
    if (endLeader)
        environment.insert("SHAPE_END_LEADER", "1");
    QStringList shapedArguments;
    for (const QString &argument : arguments)
        shapedArguments << files.expand(argument);
    QProcess child;
    child.setProcessEnvironment(environment);
    // The child's cwd, which the cwd link in /proc will show.
    child.setWorkingDirectory(files.expand(workingFolder));
    // bash's exec -a gives the program the argv[0] of the row.
    child.start("bash", QStringList{"-c", "exec -a \"$0\" \"$@\"", files.expand(argv0), files.expand(program)}
                            + shapedArguments);
    // bash -c takes the argument after the command string as $0 and the rest as $@; since exec
    // replaces bash in place, the PID is the program's, though its comm and state are not final
    // yet.
    QVERIFY(child.waitForStarted());
    const qint64 childPid = child.processId();
    // The expected comm is the thread name if one is set, otherwise the program's own file name
    // cut to 15 bytes as the kernel keeps it; for a {y} link that is the link's name, not its
    // target's.
    const QByteArray comm =
        threadName.isEmpty() ? QFile::encodeName(QFileInfo(program).fileName()).left(15) : threadName;
    // Polls until the child has exec'd and settled, sleeping or, when it ended its leader, a
    // zombie leader; listing earlier could catch bash's comm.
    QTRY_COMPARE_WITH_TIMEOUT(commAndState(pid_t(childPid)), '(' + comm + ") " + (endLeader ? 'Z' : 'S'),
                              TestTimeouts::Scaled(30000));
    // The lister runs while the child lives; the child is killed only afterwards.
    const QByteArray output = runLister();
    child.kill();
    child.waitForFinished();

    QVERIFY2(output.startsWith(tableHead), output.constData());
    // The row must begin with the name the test row expects, at the child's PID.
    QVERIFY2(output.contains(rowStart(listedAs, childPid)), output.constData());

    const QList<long> pids = listedPids(output);
    // The whole listing, not only the child's row, must be in PID order and include the test
    // process itself.
    QVERIFY(std::is_sorted(pids.cbegin(), pids.cend()));
    QVERIFY(pids.contains(getpid()));
}

// Run through its #! line, a script is the shell's process: exe and argv[0]
// name the shell, comm the script.
void TestTasklist::listsScriptByItsOwnName()
{
    // The script is named like a program and made runnable by its owner, so the kernel runs it
    // through its #! line.
    QTemporaryDir dir;
    const QString model = dir.filePath("Tarvo-M210.exe");
    QFile script(model);
    QVERIFY(script.open(QIODevice::WriteOnly));
    QVERIFY(script.write("#!/bin/sh\necho ready\nread -r line\n") > 0);
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

    QProcess child;
    // Started directly, not through a shell, so the only interpreter is the one #! names.
    child.start(model, QStringList());
    // Exec closes the pipe QProcess waits on before it names the process.
    QVERIFY(child.waitForReadyRead());
    // Once "ready" has been read the script runs under its own comm, and read -r keeps it alive
    // while the lister runs.
    const qint64 childPid = child.processId();
    const QByteArray output = runLister();
    // Closing stdin ends read -r, so the script exits and waitForFinished need not wait out its
    // timeout.
    child.closeWriteChannel();
    child.waitForFinished();

    QVERIFY2(output.startsWith(tableHead), output.constData());
    // Listed by the script's file name, which comm holds, not by the shell in exe and argv[0].
    QVERIFY2(output.contains(rowStart("Tarvo-M210.exe", childPid)), output.constData());
}

void TestTasklist::leavesOutRealZombie()
{
    // An empty body makes the child exit at once; unreaped until the ForkedChild is destroyed, it
    // stays a zombie.
    const ForkedChild child([] {});
    QVERIFY(child.pid() > 0);
    // A forked child keeps the test binary's comm; state Z confirms it has exited and is not yet
    // reaped.
    QTRY_COMPARE_WITH_TIMEOUT(commAndState(child.pid()), QByteArray("(tst_tasklist) Z"),
                              TestTimeouts::Scaled(30000));

    const QByteArray output = runLister();
    QVERIFY2(output.startsWith(tableHead), output.constData());
    const QList<long> pids = listedPids(output);
    // The test's own PID shows the listing read real processes, so a missing child PID means the
    // zombie was left out, not that nothing was read.
    QVERIFY(pids.contains(getpid()));
    QVERIFY2(!pids.contains(child.pid()), output.constData());
}

// Runs the tests with a QCoreApplication and no GUI; the moc include supplies the slot tables for
// TestTasklist.
QTEST_GUILESS_MAIN(TestTasklist)
#include "tst_tasklist.moc"
