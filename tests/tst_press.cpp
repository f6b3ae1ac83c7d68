// Pressing a model button: the model's program is installed into the
// Documents folder, kept equal to the bundle's copy and started a moment
// later, unless a lister reports a model running or the copy cannot be made.
//
// Everything is real: files under a temporary HOME, started programs found
// through /proc, and a fake `tasklist` script first on PATH.
#include "Globals.h"
#include "MainWindow.h"
#include "RunningProcesses.h"
#include "SetLanguage.h"
#include "TestTimeouts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Debug messages gathered by recordDebugLine since the last clear; tests expect the single line a
// first install logs, or nothing at all.
QStringList g_debugLines;
QtMessageHandler g_previousHandler = nullptr;

// Records only debug messages, but forwards every message to the handler that was installed
// before, so output still reaches the console. initTestCase must store that handler before
// installing this one, or the call would go through a null pointer.
void recordDebugLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        g_debugLines.append(message);
    g_previousHandler(type, context, message);
}

// Compares the first argument of each listed process with program exactly, so only programs
// started by that very path are counted.
QList<RunningProcess> startedAs(const QString &program)
{
    QList<RunningProcess> found;
    for (const RunningProcess &process : runningProcesses()) {
        if (process.arguments.first() == program)
            found.append(process);
    }
    return found;
}

// Every process descending from this test's children inherits the test HOME.
QList<qint64> processesWithHome(const QString &home)
{
    // Each environment entry is compared whole after splitting at NUL bytes, so a HOME under the
    // test HOME, such as one with a further path part, does not match.
    const QByteArray entry = "HOME=" + QFile::encodeName(home);
    QList<qint64> found;
    for (qint64 pid : allPids()) {
        if (nulSeparated(readWholeFile(procFile(pid, "environ"))).contains(entry))
            found.append(pid);
    }
    return found;
}

QString digest(const QByteArray &bytes)
{
    // A hex digest, so a failed QCOMPARE prints two short strings instead of whole program bytes.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray bundleBytes(const QString &model)
{
    // The copy bundled as a Qt resource under :/exe/, the bytes every install must reproduce.
    return readWholeFile(QStringLiteral(":/exe/") + model + QStringLiteral(".exe"));
}

int fileMode(const QString &path)
{
    struct stat info;
    // Permission, setuid, setgid and sticky bits only, with the file type masked off; -1 when stat
    // fails, which no mode can equal. stat follows symbolic links, so a link reports its target's
    // mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Inode, modification and status change times: any write, replacement or
// permission change shows in one of them.
QString fileStamp(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    // Nanoseconds are included so that two changes within one second still give different stamps.
    return QStringLiteral("inode %1 mtime %2.%3 ctime %4.%5")
        .arg(info.st_ino)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec)
        .arg(info.st_ctim.tv_sec)
        .arg(info.st_ctim.tv_nsec);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the open fails or fewer bytes than given were written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool setMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Rewrites an installed copy in place, leaving the mode the launcher gave it.
bool overwriteInstalled(const QString &path, const QByteArray &bytes)
{
    // Made writable first, since an installed copy is 0555 and an ordinary user could not open it
    // for writing; set back to 0555 so only its bytes differ from a real install.
    return setMode(path, 0755) && writeFile(path, bytes) && setMode(path, 0555);
}

// Returns the output on failure, an empty string on success.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels, so a failure message carries both standard output and standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(TestTimeouts::Scaled(10000)))
        return program + QStringLiteral(" did not run: ") + process.errorString();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
}

// Appended to a running model's name to form the notice text; compared exactly as it stands.
const QString kNoticeTail = QStringLiteral(" 已经运行！请关闭后再运行");
const QString kFirstModel = QStringLiteral("Tarvo-M210");
// Hidden and system entries included, so a dot file, a FIFO or a broken link left in the folder
// still counts as an entry.
const QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
// The payload folder after an install that left nothing beside its copy.
const QStringList kFirstCopyAlone = {kFirstModel + QStringLiteral(".exe")};

// Starts the program and ends it at once; returns 0 when it ran, otherwise
// why it could not be started. glibc reports a failed exec as the result of
// posix_spawn.
int startAndEnd(const QByteArray &program)
{
    // An argument vector of one entry, the program path itself, ended by the null pointer execve
    // needs.
    char *const arguments[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = 0;
    const int refused = ::posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ);
    if (refused != 0)
        return refused;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        continue;
    return 0;
}

// Starts a program over and over on a thread of its own, as a person or
// another launcher might, from construction until stop().
class RepeatedStarts
{
public:
    // m_thread is declared after every other member, so members are built in that order and run
    // only starts once m_program and the atomics exist.
    explicit RepeatedStarts(const QString &program)
        : m_program(QFile::encodeName(program))
        , m_thread([this] { run(); })
    {
    }
    ~RepeatedStarts()
    {
        stop();
    }
    // Atomic, so the test thread can read it while the starting thread still counts.
    int attempts() const
    {
        return m_attempts;
    }
    void stop()
    {
        // Setting the flag ends the loop after the attempt in progress; join then guarantees the
        // thread no longer writes m_refused. A second call skips the join because the thread is no
        // longer joinable.
        m_stopped = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // After stop(): the refused starts, as "reason: count", one per reason.
    QStringList refusals() const
    {
        // std::map keeps the error numbers in ascending order, so the lines come out sorted by
        // code.
        QStringList lines;
        for (const auto &refusal : m_refused)
            lines << QStringLiteral("%1: %2")
                         .arg(QString::fromLocal8Bit(std::strerror(refusal.first)))
                         .arg(refusal.second);
        return lines;
    }

private:
    void run()
    {
        while (!m_stopped) {
            // Every attempt is counted, refused or not; refusals are grouped by the error number
            // posix_spawn returned, such as ETXTBSY while the file is still open for writing
            // somewhere.
            const int refused = startAndEnd(m_program);
            if (refused != 0)
                ++m_refused[refused];
            ++m_attempts;
        }
    }

    const QByteArray m_program;
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_attempts{0};
    // Written only by the starting thread and read only after the join, so it needs no lock.
    std::map<int, int> m_refused;
    std::thread m_thread;
};

// Preloads module into the press step, after any preloaded already.
void addPreload(QProcessEnvironment &environment, const QString &module)
{
    const QString preload = QStringLiteral("LD_PRELOAD");
    const QString others = environment.value(preload);
    // Entries are space separated and the new module goes last, so a value of a.so becomes a.so
    // b.so when b.so is added.
    environment.insert(preload, others.isEmpty() ? module : others + QLatin1Char(' ') + module);
    // The sanitizer's runtime would refuse to come second.
    const QString asanOptions = QStringLiteral("ASAN_OPTIONS");
    const QString anyOrder = QStringLiteral(":verify_asan_link_order=0");
    // Appended only when absent, so calling addPreload twice for one environment leaves a single
    // copy of the option.
    if (!environment.value(asanOptions).contains(anyOrder))
        environment.insert(asanOptions, environment.value(asanOptions) + anyOrder);
}

} // namespace

// Resident peak of this process in KiB.
qint64 peakResidentKiB()
{
    // The line reads like VmHWM: followed by blanks, a number and kB; mid(6) drops the tag, and
    // trimming and splitting at spaces leave the number. -1 when the line is absent.
    for (const QByteArray &line : readWholeFile(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// How damagedCopyIsReplaced spoils the installed copy before its second press.
enum class Damage { Changed, Truncated, Emptied, Deleted };
Q_DECLARE_METATYPE(Damage)

enum class OddTarget {
    Fifo,
    LinkToDevice,
    DanglingLink,
    LinkToReadOnlyFile,
    HardLinkToReadOnlyFile,
    HardLinkToCurrentCopy,
    NoRunBit,
    HugeFile
};
Q_DECLARE_METATYPE(OddTarget)

class TestPress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstPress_data();
    void firstPress();
    void unchangedSecondPress();
    void damagedCopyIsReplaced_data();
    void damagedCopyIsReplaced();
    void folderAtTarget_data();
    void folderAtTarget();
    void oddTargets_data();
    void oddTargets();
    void interruptedInstall_data();
    void interruptedInstall();
    void concurrentInstalls_data();
    void concurrentInstalls();
    void startsDuringInstalls_data();
    void startsDuringInstalls();
    void copyRemovedBeforeHold_data();
    void copyRemovedBeforeHold();
    void heldCopyStays();
    void runningPrograms_data();
    void runningPrograms();
    void noLister();
    void hangingLister();
    void chattyListers_data();
    void chattyListers();
    void texts_data();
    void texts();
    void lastPressWins();
    void boxOutlivesWaitTimer();
    void noPushButtonSender_data();
    void noPushButtonSender();
    void removalFails();
    void startableCopyWithSecondName();
    void anotherUsersCopy_data();
    void anotherUsersCopy();
    void diskFull();

private:
    // One modal box as pollBoxes saw it; times are m_clock milliseconds since the first press, and
    // closedAt stays -1 until the box is closed.
    struct SeenBox
    {
        QString title;
        QString text;
        bool parentIsWindow;
        qint64 openedAt;
        qint64 closedAt;
        bool labelShownAtOpen;
        bool labelShownAtClose;
    };

    QLabel *label() const;
    QString folder() const
    {
        return m_home + QStringLiteral("/Documents/Brelm_APP/");
    }
    QString installed(const QString &model) const
    {
        return folder() + model + QStringLiteral(".exe");
    }
    void press(const QString &model);
    qint64 pressUntilStarted(const QString &model);
    bool settle(int presses, int timeoutMs = 5000);
    int listerRuns() const;
    void setLister(const QByteArray &body);
    void setListing(const QByteArray &listing, const QByteArray &then = QByteArray());
    bool endStartedPrograms();
    void overrideEnv(const char *name, const QByteArray &value);
    QProcessEnvironment pressStepEnvironment(bool unnamedFiles) const;
    void startPressStep(QProcess &step, const QProcessEnvironment &environment) const;
    std::optional<int> failedOfStepsAtOnce(int count, const QProcessEnvironment &environment) const;
    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(kEveryEntry);
    }
    bool unnamedFilesRefused() const;
    QString makeUnwritable(const QString &path);
    QString refusalLog() const
    {
        return m_root->filePath(QStringLiteral("refusals.log"));
    }
    void pollBoxes();
    void verifyOneBox(const QString &title, const QString &text);
    void verifyStartedUnlessRunning(const QString &target, const QString &running);
    QString documents() const
    {
        return m_home + QStringLiteral("/Documents");
    }

    QString m_savedCwd;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home;
    QString m_binDir;
    QString m_tmpDir;
    QString m_workDir;
    QString m_listerLog;
    std::unique_ptr<MainWindow> m_window;
    // Started by the first press of a test and invalidated in init, so every time is counted from
    // that press.
    QElapsedTimer m_clock;
    QTimer m_boxPoll;
    // Lets pollBoxes tell a newly opened box from the one it has already recorded on earlier
    // ticks.
    QPointer<QMessageBox> m_openBox;
    QList<SeenBox> m_boxes;
    // When set, pollBoxes leaves a box open while the waiting label shows, for at most 6 s scaled
    // after it opened.
    bool m_holdBoxes = false;
    // Undone in cleanup, newest first, whether the test passed or not.
    std::vector<std::function<void()>> m_undo;
};

void TestPress::initTestCase()
{
    // The previous handler is stored here for recordDebugLine, which forwards every message to it.
    g_previousHandler = qInstallMessageHandler(recordDebugLine);
    m_savedCwd = QDir::currentPath();
    // The started programs need a platform of their own; the Documents folder
    // must follow HOME alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("XDG_CONFIG_HOME");
    // A 10 ms poll; the timer keeps firing inside the nested event loop of a modal box, and that
    // is where boxes are recorded and closed.
    m_boxPoll.setInterval(10);
    connect(&m_boxPoll, &QTimer::timeout, this, &TestPress::pollBoxes);
}

void TestPress::init()
{
    // Language 0 before each test, since most checks compare texts of that language; texts
    // switches it and cleanup switches it back.
    SetLanguage::GetInstance()->ChangeLanguage(0);
    g_debugLines.clear();
    m_boxes.clear();
    m_holdBoxes = false;
    m_clock.invalidate();

    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_home = m_root->filePath(QStringLiteral("home"));
    m_binDir = m_root->filePath(QStringLiteral("bin"));
    m_tmpDir = m_root->filePath(QStringLiteral("tmp"));
    m_workDir = m_root->filePath(QStringLiteral("work"));
    m_listerLog = m_root->filePath(QStringLiteral("lister.log"));
    const QString runtimeDir = m_root->filePath(QStringLiteral("runtime"));
    for (const QString &path : {m_home, m_binDir, m_tmpDir, m_workDir, runtimeDir})
        QVERIFY(QDir().mkpath(path));
    // Mode 0700 because Qt warns about a runtime folder with wider permissions.
    QVERIFY(setMode(runtimeDir, 0700));
    overrideEnv("HOME", QFile::encodeName(m_home));
    // The test bin folder comes first, so the fake tasklist is found before any other program of
    // that name.
    overrideEnv("PATH", QFile::encodeName(m_binDir) + ':' + qgetenv("PATH"));
    overrideEnv("TMPDIR", QFile::encodeName(m_tmpDir));
    // Keeps the started programs from reporting a missing runtime folder.
    overrideEnv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    // A working folder of its own, which firstPress expects the started program to inherit.
    QVERIFY(QDir::setCurrent(m_workDir));
    // The default listing names no model, so a press starts its program unless a test sets another
    // listing.
    setListing("Image Name                     PID\nsystemd                          1\n");

    m_window = std::make_unique<MainWindow>(nullptr);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Box polling runs only while a window exists, since it reads the window's label.
    m_boxPoll.start();
}

void TestPress::cleanup()
{
    // Polling stops before the window goes, so pollBoxes never reads a destroyed label.
    m_boxPoll.stop();
    m_window.reset();
    // Started programs are ended before the undo steps and the tree removal, as they run from
    // copies inside the tree.
    const bool ended = endStartedPrograms();
    // Undo steps run newest first, so an unmount or a cleared immutable flag comes before the
    // temporary tree is removed, which either would block.
    while (!m_undo.empty()) {
        m_undo.back()();
        m_undo.pop_back();
    }
    SetLanguage::GetInstance()->ChangeLanguage(0);
    QDir::setCurrent(m_savedCwd);
    m_root.reset();
    // Checked last, because a failing QVERIFY returns at once and would skip the undo steps above.
    QVERIFY2(ended, "a started program would not end");
}

QLabel *TestPress::label() const
{
    // The waiting label the window shows during a press; settle requires it hidden again.
    return m_window->findChild<QLabel *>(QStringLiteral("label_waiting"));
}

void TestPress::press(const QString &model)
{
    // Direct children only, matched on a button text equal to the model name; qFatal ends the
    // whole run when none matches, as no test could go on.
    for (QPushButton *button : m_window->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text() == model) {
            // Only the first press of a test starts the clock, so later presses measure from the
            // first.
            if (!m_clock.isValid())
                m_clock.start();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    qFatal("no button for %s", qPrintable(model));
}

// Milliseconds from the first press until the program shows in /proc, or -1.
qint64 TestPress::pressUntilStarted(const QString &model)
{
    press(model);
    const QString target = installed(model);
    // Polled every 2 ms, so the start time is known to within a few milliseconds; firstPress
    // requires at least 300.
    while (m_clock.elapsed() < TestTimeouts::Scaled(10000)) {
        if (!startedAs(target).isEmpty())
            return m_clock.elapsed();
        QTest::qWait(2);
    }
    return -1;
}

// A deferred start runs to its end inside one event, so once the lister has
// run for every press, every deferred start has finished.
bool TestPress::settle(int presses, int timeoutMs)
{
    // Waits until the lister has run once per press, then requires the count to be exactly equal,
    // which rules out an extra run, and the label to be hidden; settle(2) after two presses waits
    // until the log holds two lines.
    return QTest::qWaitFor([&] { return listerRuns() >= presses; }, TestTimeouts::Scaled(timeoutMs))
           && listerRuns() == presses && !label()->isVisible();
}

int TestPress::listerRuns() const
{
    // Each run of the fake lister appends one empty line, so the line count equals the number of
    // runs.
    return readWholeFile(m_listerLog).count('\n');
}

void TestPress::setLister(const QByteArray &body)
{
    const QString path = m_binDir + QStringLiteral("/tasklist");
    // The script appends a line to the log and then runs body; mode 0700 lets this user run it.
    QVERIFY(writeFile(path, "#!/bin/sh\necho >> '" + QFile::encodeName(m_listerLog) + "'\n" + body + '\n'));
    QVERIFY(setMode(path, 0700));
}

void TestPress::setListing(const QByteArray &listing, const QByteArray &then)
{
    const QString path = m_root->filePath(QStringLiteral("listing"));
    QVERIFY(writeFile(path, listing));
    // The listing is printed by cat, then the optional then part runs, such as exec sleep 30 for a
    // lister that never ends.
    setLister("cat '" + QFile::encodeName(path) + "'\n" + then);
}

void TestPress::overrideEnv(const char *name, const QByteArray &value)
{
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    // The undo restores the old value, or unsets the variable when it was not set; name is
    // captured as a pointer, and every caller passes a string literal, which outlives the lambda.
    m_undo.push_back([=] { wasSet ? qputenv(name, old) : qunsetenv(name); });
    qputenv(name, value);
}

// Where unnamedFiles is false, the press step runs as on a file system that
// has no unnamed files.
QProcessEnvironment TestPress::pressStepEnvironment(bool unnamedFiles) const
{
    // Starts from this process's environment, which already holds the test HOME, PATH and TMPDIR.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!unnamedFiles) {
        // The module given by the build as NO_UNNAMED_FILES writes to refusalLog when it acts,
        // which unnamedFilesRefused reads to learn whether it took effect.
        addPreload(environment, QStringLiteral(NO_UNNAMED_FILES));
        environment.insert(QStringLiteral("NO_UNNAMED_FILES_LOG"), refusalLog());
    }
    return environment;
}

// The file work of a press of the first model, as a process of its own.
void TestPress::startPressStep(QProcess &step, const QProcessEnvironment &environment) const
{
    step.setProcessEnvironment(environment);
    // PRESS_STEP is a program from the build that takes the model and the folder; its exit status
    // is read as success or failure of the install.
    step.start(QStringLiteral(PRESS_STEP), {kFirstModel, folder()});
}

// Launchers pressing the first model at one moment: how many of their press
// steps failed; nothing when one did not end.
std::optional<int> TestPress::failedOfStepsAtOnce(int count, const QProcessEnvironment &environment) const
{
    std::vector<std::unique_ptr<QProcess>> steps;
    // All are started before any is waited for, so they run at the same moment.
    for (int i = 0; i < count; ++i) {
        steps.push_back(std::make_unique<QProcess>());
        startPressStep(*steps.back(), environment);
    }
    int failed = 0;
    for (const std::unique_ptr<QProcess> &step : steps) {
        // Each is given 30 s scaled; when one does not end, nullopt is returned and the vector's
        // QProcess objects are destroyed, which kills their processes.
        if (!step->waitForFinished(TestTimeouts::Scaled(30000)))
            return std::nullopt;
        // A crash or a non-zero exit code counts as one failure.
        failed += step->exitStatus() != QProcess::NormalExit || step->exitCode() != 0;
    }
    return failed;
}

bool TestPress::unnamedFilesRefused() const
{
    return !readWholeFile(refusalLog()).isEmpty();
}

// Keeps this user from changing the folder's entries: by its mode for an
// ordinary user, by the immutable attribute for root, who ignores modes.
// Returns why that could not be done, or nothing.
QString TestPress::makeUnwritable(const QString &path)
{
    // Root ignores mode bits, so for root the immutable attribute is set with chattr instead.
    if (::geteuid() != 0) {
        if (!setMode(path, 0555))
            return QStringLiteral("chmod failed");
        m_undo.push_back([path] { setMode(path, 0755); });
        return QString();
    }
    const QString failure = runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    if (failure.isEmpty())
        m_undo.push_back([path] { runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); });
    return failure;
}

bool TestPress::endStartedPrograms()
{
    // Programs whose path lies under the test HOME, which is where every installed copy lives.
    const QString prefix = m_home + QLatin1Char('/');
    const auto ours = [&] {
        QList<qint64> pids;
        for (const RunningProcess &process : runningProcesses()) {
            if (process.arguments.first().startsWith(prefix))
                pids.append(process.pid);
        }
        return pids;
    };
    // SIGTERM first, SIGKILL only for what still runs after 5 s scaled; true as soon as none
    // remain, false if some survive both.
    for (int signal : {SIGTERM, SIGKILL}) {
        for (qint64 pid : ours())
            ::kill(pid_t(pid), signal);
        if (QTest::qWaitFor([&] { return ours().isEmpty(); }, TestTimeouts::Scaled(5000)))
            return true;
    }
    return false;
}

// The boxes are modal and opened inside the deferred start; they are
// recorded and closed from its nested event loop.
void TestPress::pollBoxes()
{
    // Only a modal QMessageBox is handled; any other modal widget is left alone.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    // A box not seen before is recorded once, with the label state at opening; later ticks for the
    // same box skip this.
    if (box != m_openBox.data()) {
        m_openBox = box;
        m_boxes.append({box->windowTitle(), box->text(), box->parentWidget() == m_window.get(),
                        m_clock.elapsed(), -1, label()->isVisible(), false});
    }
    SeenBox &seen = m_boxes.last();
    // A held box stays open while the label shows, for at most 6 s scaled, so boxOutlivesWaitTimer
    // can see the label hide beneath an open box.
    if (m_holdBoxes && label()->isVisible() && m_clock.elapsed() - seen.openedAt < TestTimeouts::Scaled(6000))
        return;
    seen.closedAt = m_clock.elapsed();
    seen.labelShownAtClose = label()->isVisible();
    // done(0) ends the box's exec, so control returns to the deferred start that opened it.
    box->done(0);
}

// Nothing running: the program started without a box. Otherwise the notice
// names the running model and nothing started.
void TestPress::verifyStartedUnlessRunning(const QString &target, const QString &running)
{
    if (running.isEmpty()) {
        QCOMPARE(startedAs(target).size(), 1);
        QVERIFY(m_boxes.isEmpty());
    } else {
        QVERIFY(startedAs(target).isEmpty());
        verifyOneBox(QStringLiteral("提示"), running + kNoticeTail);
    }
}

void TestPress::verifyOneBox(const QString &title, const QString &text)
{
    // Exactly one box, with the given title and text, parented to the main window.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, title);
    QCOMPARE(m_boxes.first().text, text);
    QVERIFY(m_boxes.first().parentIsWindow);
}

void TestPress::firstPress_data()
{
    QTest::addColumn<QString>("model");
    // One row per entry of g_modelList, named after the model.
    for (const QString &model : g_modelList)
        QTest::newRow(qPrintable(model)) << model;
}

void TestPress::firstPress()
{
    QFETCH(QString, model);
    const QString target = installed(model);

    // The clock starts at this press, so the returned time is the delay from press to start.
    const qint64 startedAt = pressUntilStarted(model);
    QVERIFY(settle(1));

    // A first install logs one debug line, the folder creation result, and nothing else.
    QCOMPARE(g_debugLines, QStringList{QStringLiteral("新建目录是否成功 true")});
    QCOMPARE(digest(readWholeFile(target)), digest(bundleBytes(model)));
    // The copy must be read-only and runnable by everyone.
    QCOMPARE(fileMode(target), 0555);
    // The start is deferred: at least 300 ms must pass between the press and the program showing
    // in /proc.
    QVERIFY2(startedAt >= 300, qPrintable(QStringLiteral("started %1 ms after the press").arg(startedAt)));
    const QList<RunningProcess> started = startedAs(target);
    QCOMPARE(started.size(), 1);
    // The program receives its own path twice, as argv[0] and as its one argument.
    QCOMPARE(started.first().arguments, QStringList({target, target}));
    // Read through the cwd link in /proc and compared with the canonical path, as the link shows a
    // resolved path.
    QCOMPARE(QFile::symLinkTarget(procFile(started.first().pid, "cwd")), QDir(m_workDir).canonicalPath());
    QVERIFY(m_boxes.isEmpty());
}

void TestPress::unchangedSecondPress()
{
    const QString target = installed(kFirstModel);
    press(kFirstModel);
    QVERIFY(settle(1));
    // The stamps cover inode and both times, so any rewrite, replacement or mode change of the
    // copy or of the folder would show.
    const QString fileBefore = fileStamp(target);
    const QString folderBefore = fileStamp(folder());
    g_debugLines.clear();

    press(kFirstModel);
    QVERIFY(settle(2));

    QCOMPARE(fileStamp(target), fileBefore);
    QCOMPARE(fileStamp(folder()), folderBefore);
    QVERIFY(g_debugLines.isEmpty());
    // The canned listing names no model, so the second press starts it again.
    QCOMPARE(startedAs(target).size(), 2);
}

void TestPress::damagedCopyIsReplaced_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::newRow("changed") << Damage::Changed;
    QTest::newRow("truncated") << Damage::Truncated;
    QTest::newRow("emptied") << Damage::Emptied;
    QTest::newRow("deleted") << Damage::Deleted;
}

void TestPress::damagedCopyIsReplaced()
{
    QFETCH(Damage, damage);
    const QString target = installed(kFirstModel);
    press(kFirstModel);
    QVERIFY(settle(1));
    QVERIFY(endStartedPrograms());

    QByteArray bytes = bundleBytes(kFirstModel);
    QVERIFY(bytes.size() > 2);
    if (damage == Damage::Deleted) {
        QVERIFY(QFile::remove(target));
    } else {
        // Every bit of the middle byte is flipped, so a byte 0x41 becomes 0xBE; the size stays and
        // only the content differs.
        if (damage == Damage::Changed)
            bytes[bytes.size() / 2] = char(~bytes.at(bytes.size() / 2));
        else
            bytes.truncate(damage == Damage::Truncated ? bytes.size() / 2 : 0);
        QVERIFY(overwriteInstalled(target, bytes));
    }
    g_debugLines.clear();

    press(kFirstModel);
    QVERIFY(settle(2));

    QCOMPARE(digest(readWholeFile(target)), digest(bundleBytes(kFirstModel)));
    QCOMPARE(fileMode(target), 0555);
    QCOMPARE(startedAs(target).size(), 1);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(g_debugLines.isEmpty());
}

void TestPress::folderAtTarget_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("writable folder") << 0755;
    QTest::newRow("read-only folder") << 0555;
}

void TestPress::folderAtTarget()
{
    QFETCH(int, mode);
    const QString target = installed(kFirstModel);
    const QString inside = target + QStringLiteral("/keep");
    // A folder stands where the copy should go, with a file inside; the press must leave the
    // folder, its mode and its content as they were.
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeFile(inside, "kept"));
    QVERIFY(setMode(target, mode));

    press(kFirstModel);
    QVERIFY(settle(1));

    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(fileMode(target), mode);
    QCOMPARE(readWholeFile(inside), QByteArray("kept"));
    QVERIFY(startedAs(target).isEmpty());
    // A failure box is expected, since the folder cannot be replaced by a copy.
    verifyOneBox(QStringLiteral("错误"), kFirstModel + QStringLiteral(" 运行失败"));
}

void TestPress::oddTargets_data()
{
    QTest::addColumn<OddTarget>("odd");
    QTest::newRow("read-only FIFO") << OddTarget::Fifo;
    QTest::newRow("link to an endless device") << OddTarget::LinkToDevice;
    QTest::newRow("dangling link") << OddTarget::DanglingLink;
    QTest::newRow("link to a current read-only copy elsewhere") << OddTarget::LinkToReadOnlyFile;
    QTest::newRow("hard link to other bytes at 0444") << OddTarget::HardLinkToReadOnlyFile;
    QTest::newRow("hard link to a current copy at 0644") << OddTarget::HardLinkToCurrentCopy;
    QTest::newRow("current copy without run bit") << OddTarget::NoRunBit;
    QTest::newRow("8 GiB file") << OddTarget::HugeFile;
}

void TestPress::oddTargets()
{
    QFETCH(OddTarget, odd);
    const QString target = installed(kFirstModel);
    const QString elsewhere = m_root->filePath(QStringLiteral("elsewhere.exe"));
    const QByteArray bundle = bundleBytes(kFirstModel);
    QByteArray elsewhereBytes = bundle;
    int elsewhereMode = 0444;
    QVERIFY(QDir().mkpath(folder()));
    switch (odd) {
    case OddTarget::Fifo:
        // A FIFO at 0444: opening it to read would wait for a writer that never comes, so a press
        // that reads it would hang the window.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0444), 0);
        break;
    case OddTarget::LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
        break;
    case OddTarget::DanglingLink:
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("nowhere")), target));
        break;
    case OddTarget::LinkToReadOnlyFile:
        QVERIFY(writeFile(elsewhere, bundle) && setMode(elsewhere, 0444));
        QVERIFY(QFile::link(elsewhere, target));
        break;
    case OddTarget::HardLinkToReadOnlyFile:
    case OddTarget::HardLinkToCurrentCopy:
        if (odd == OddTarget::HardLinkToReadOnlyFile)
            elsewhereBytes = "another program";
        else
            elsewhereMode = 0644;
        QVERIFY(writeFile(elsewhere, elsewhereBytes) && setMode(elsewhere, elsewhereMode));
        QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(target).constData()), 0);
        break;
    case OddTarget::NoRunBit:
        QVERIFY(writeFile(target, bundle) && setMode(target, 0444));
        break;
    case OddTarget::HugeFile:
        QFile huge(target);
        // A sparse file made by resize; the test is skipped where the file system refuses one.
        if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64(8) << 30))
            QSKIP("the file system takes no sparse 8 GiB file");
        break;
    }

    press(kFirstModel);
    // press returns only after the click is handled, so a handler that read the whole odd target
    // first would push this past 10 s scaled.
    QVERIFY2(m_clock.elapsed() < TestTimeouts::Scaled(10000), "the press held the window");
    QVERIFY(settle(1));

    const QFileInfo copy(target);
    QVERIFY(copy.isFile() && !copy.isSymLink());
    QCOMPARE(fileMode(target), 0555);
    QCOMPARE(digest(readWholeFile(target)), digest(bundle));
    QCOMPARE(startedAs(target).size(), 1);
    QVERIFY(m_boxes.isEmpty());
    // A file the target linked to, by a hard or a symbolic link, keeps its own mode and bytes: the
    // install replaced the name, not the file behind it.
    if (QFileInfo::exists(elsewhere)) {
        QCOMPARE(fileMode(elsewhere), elsewhereMode);
        QCOMPARE(readWholeFile(elsewhere), elsewhereBytes);
    }
}

void TestPress::interruptedInstall_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("unnamedFiles");
    QTest::newRow("missing copy") << QByteArray() << true;
    QTest::newRow("outdated copy") << QByteArray("outdated") << true;
    QTest::newRow("missing copy, no unnamed files") << QByteArray() << false;
    QTest::newRow("outdated copy, no unnamed files") << QByteArray("outdated") << false;
}

// The install step, killed at moments spread over its run, leaves what stood
// there or the whole copy. Beside it may stay the copy under a temporary
// name, partial where the file system takes no unnamed files, until the
// next install of that model removes it.
void TestPress::interruptedInstall()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, unnamedFiles);
    const QString target = installed(kFirstModel);
    // Matches the copy's name followed by .part- and six letters or digits, the temporary names an
    // install uses.
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kFirstModel + QStringLiteral(".exe.part-"))
        + QStringLiteral("[A-Za-z0-9]{6}")));
    const QByteArray bundle = bundleBytes(kFirstModel);
    QVERIFY(QDir().mkpath(folder()));

    const QProcessEnvironment environment = pressStepEnvironment(unnamedFiles);
    // Resets the target to before, or removes it when before is null, then runs one press step; a
    // negative delay lets the step run to its end.
    const auto runStep = [&](qint64 killAfterMs) {
        QFile::remove(target);
        if (!before.isNull())
            QVERIFY(writeFile(target, before) && setMode(target, 0555));
        QProcess step;
        startPressStep(step, environment);
        QVERIFY(step.waitForStarted());
        // SIGKILL gives the step no chance to clean up after itself.
        if (killAfterMs >= 0) {
            QThread::msleep(ulong(killAfterMs));
            ::kill(pid_t(step.processId()), SIGKILL);
        }
        QVERIFY(step.waitForFinished(TestTimeouts::Scaled(30000)));
    };
    // Kills spread from the start of the process to past its end.
    QElapsedTimer whole;
    whole.start();
    // One full run both times the step and checks that it installs the bundle.
    runStep(-1);
    const qint64 wholeMs = whole.elapsed();
    QCOMPARE(readWholeFile(target), bundle);
    // Without entries in the refusal log, the no-unnamed-files rows would test nothing more than
    // the others, so they are skipped.
    if (!unnamedFiles && !unnamedFilesRefused())
        QSKIP("unnamed files could not be withheld from the install step");
    for (int step = 0; step <= 40; ++step) {
        // Delays from 0 to 40/32 of a full run; with a 64 ms run the delay grows by 2 ms per step
        // up to 80 ms, past its end.
        const qint64 killAfterMs = wholeMs * step / 32;
        runStep(killAfterMs);

        const QString at = QStringLiteral("killed after %1 ms").arg(killAfterMs);
        const QByteArray standing = readWholeFile(target);
        // A whole copy must also have mode 0555; otherwise the old file must stand unchanged, or
        // nothing when there was none.
        if (standing == bundle)
            QVERIFY2(fileMode(target) == 0555, qPrintable(at));
        else
            QVERIFY2(QFileInfo::exists(target) ? standing == before : before.isNull(), qPrintable(at));
        // Each step removed what the one before it left.
        const QStringList entries = folderEntries();
        const QStringList besides = entries.filter(leftover);
        // Besides leftovers the folder holds at most one entry, the target, and there is at most
        // one leftover.
        QVERIFY2(entries.size() - besides.size() <= 1, qPrintable(at));
        QVERIFY2(besides.size() <= 1, qPrintable(at + besides.join(QLatin1Char(' '))));
    }

    // A partial copy of this model goes; other names stay.
    const QStringList kept = {kFirstModel + QStringLiteral(".exe.backup"),
                              g_modelList.at(1) + QStringLiteral(".exe.part-AbCdEf")};
    // A .part- name of this model is a leftover the press must remove; a backup name and another
    // model's .part- name must stay.
    for (const QString &name : kept + QStringList{kFirstModel + QStringLiteral(".exe.part-XyZabc")})
        QVERIFY(writeFile(folder() + name, bundle.left(100)));
    press(kFirstModel);
    QVERIFY(settle(1));
    QCOMPARE(digest(readWholeFile(target)), digest(bundle));
    QCOMPARE(startedAs(target).size(), 1);
    QStringList expected = kept + QStringList{kFirstModel + QStringLiteral(".exe")};
    expected.sort();
    // Listed sorted by name, to compare with the sorted expectation.
    QCOMPARE(QDir(folder()).entryList(kEveryEntry, QDir::Name), expected);
}

void TestPress::concurrentInstalls_data()
{
    QTest::addColumn<int>("installs");
    QTest::addColumn<bool>("unnamedFiles");
    QTest::addColumn<bool>("nfsLocks");
    QTest::newRow("two at once, no unnamed files") << 2 << false << false;
    QTest::newRow("eight at once, no unnamed files") << 8 << false << false;
    QTest::newRow("eight at once") << 8 << true << false;
    QTest::newRow("eight at once, locks as on NFS") << 8 << false << true;
}

// Launchers pressing one model at the same moment, each over an outdated
// copy: none removes the copy that another is writing, so every install
// succeeds, and afterwards the folder holds the copy alone. Where only a
// writer can be locked exclusively, as on NFS, the copy holds itself.
void TestPress::concurrentInstalls()
{
    QFETCH(int, installs);
    QFETCH(bool, unnamedFiles);
    QFETCH(bool, nfsLocks);
    const QString target = installed(kFirstModel);
    const QByteArray bundle = bundleBytes(kFirstModel);
    const QString lockRefusals = m_root->filePath(QStringLiteral("lock-refusals.log"));
    QProcessEnvironment environment = pressStepEnvironment(unnamedFiles);
    if (nfsLocks) {
        // The NFS_LOCKS module writes to lockRefusals when it refuses a lock; the end of the test
        // requires that log to be non-empty exactly when the module was loaded.
        addPreload(environment, QStringLiteral(NFS_LOCKS));
        environment.insert(QStringLiteral("NFS_LOCKS_LOG"), lockRefusals);
    }
    QVERIFY(QDir().mkpath(folder()));

    constexpr int rounds = 25;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts over an outdated read-only copy.
        QFile::remove(target);
        QVERIFY(writeFile(target, "outdated") && setMode(target, 0555));
        const std::optional<int> failedNow = failedOfStepsAtOnce(installs, environment);
        QVERIFY2(failedNow, "a press step did not end");
        failed += *failedNow;
        // Checked after the first round, as only then has the preload had a chance to write its
        // log.
        if (!unnamedFiles && !unnamedFilesRefused())
            QSKIP("unnamed files could not be withheld from the install step");

        const QString at = QStringLiteral("round %1").arg(round);
        QVERIFY2(readWholeFile(target) == bundle && fileMode(target) == 0555, qPrintable(at));
        // After every round nothing but the copy is left, no temporary name of any of the
        // installs.
        QVERIFY2(folderEntries() == kFirstCopyAlone,
                 qPrintable(at + QStringLiteral(": ") + folderEntries().join(QLatin1Char(' '))));
    }
    QVERIFY2(failed == 0,
             qPrintable(QStringLiteral("%1 of %2 installs failed").arg(failed).arg(rounds * installs)));
    QCOMPARE(!readWholeFile(lockRefusals).isEmpty(), nfsLocks);
}

void TestPress::startsDuringInstalls_data()
{
    QTest::addColumn<bool>("unnamedFiles");
    QTest::newRow("two at once") << true;
    QTest::newRow("two at once, no unnamed files") << false;
}

// Someone keeps starting the installed program while two launchers keep
// replacing it: the target's name never leads to a copy still open for
// writing, so every start runs, none is refused as "Text file busy".
void TestPress::startsDuringInstalls()
{
    QFETCH(bool, unnamedFiles);
    const QByteArray target = QFile::encodeName(installed(kFirstModel));
    const QByteArray outdated = QFile::encodeName(m_root->filePath(QStringLiteral("outdated.exe")));
    const QByteArray nextOutdated = outdated + ".next";
    // The last byte is padding: the outdated copy runs too.
    QByteArray outdatedBytes = bundleBytes(kFirstModel);
    // The last byte is flipped, so the bytes differ from the bundle while the program still runs.
    outdatedBytes[outdatedBytes.size() - 1] = char(~outdatedBytes.at(outdatedBytes.size() - 1));
    const QProcessEnvironment environment = pressStepEnvironment(unnamedFiles);
    QVERIFY(QDir().mkpath(folder()));
    // Written before the starts: a child started meanwhile would share the
    // writer until its exec, and find its own program busy.
    for (const QByteArray &path : {outdated, target})
        QVERIFY(writeFile(QFile::decodeName(path), outdatedBytes) && setMode(QFile::decodeName(path), 0555));

    // Starts begin only here, after both outdated files exist, and keep going until stop.
    RepeatedStarts starts(QFile::decodeName(target));
    QVERIFY(QTest::qWaitFor([&] { return starts.attempts() > 0; }, TestTimeouts::Scaled(10000)));
    constexpr int rounds = 40;
    constexpr int installs = 2;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round puts the outdated file back under the target name by a hard link and a
        // rename, so the name never leads to a file open for writing.
        QCOMPARE(::link(outdated.constData(), nextOutdated.constData()), 0);
        QCOMPARE(::rename(nextOutdated.constData(), target.constData()), 0);
        const std::optional<int> failedNow = failedOfStepsAtOnce(installs, environment);
        QVERIFY2(failedNow, "a press step did not end");
        failed += *failedNow;
        if (!unnamedFiles && !unnamedFilesRefused())
            QSKIP("unnamed files could not be withheld from the install step");
    }
    starts.stop();

    // Every start must have run; a failure lists each error text with its count.
    QVERIFY2(starts.refusals().isEmpty(), qPrintable(QStringLiteral("of %1 starts, refused: %2")
                                                         .arg(starts.attempts())
                                                         .arg(starts.refusals().join(QStringLiteral(", ")))));
    QVERIFY2(failed == 0,
             qPrintable(QStringLiteral("%1 of %2 installs failed").arg(failed).arg(rounds * installs)));
    // The last round's installs leave the bundle under the target name.
    QCOMPARE(readWholeFile(QFile::decodeName(target)), bundleBytes(kFirstModel));
    QCOMPARE(folderEntries(), kFirstCopyAlone);
}

void TestPress::copyRemovedBeforeHold_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("removed before the hold") << false;
    QTest::newRow("held by the clean-up at the hold") << true;
}

// Another install's clean-up can remove a named copy in the moment between
// its creation and its hold: the install makes another.
void TestPress::copyRemovedBeforeHold()
{
    QFETCH(bool, held);
    const QString target = installed(kFirstModel);
    const QString removals = m_root->filePath(QStringLiteral("removals.log"));
    QVERIFY(QDir().mkpath(folder()));
    QProcessEnvironment environment = pressStepEnvironment(false);
    // The CLEAN_UP_BEFORE_HOLD module writes to removals when it acts; its log must be non-empty,
    // or the case under test never happened.
    addPreload(environment, QStringLiteral(CLEAN_UP_BEFORE_HOLD));
    environment.insert(QStringLiteral("CLEAN_UP_BEFORE_HOLD_LOG"), removals);
    // Set only for the held row, selecting the variant named by that row.
    if (held)
        environment.insert(QStringLiteral("CLEAN_UP_BEFORE_HOLD_HELD"), QStringLiteral("1"));

    QProcess step;
    startPressStep(step, environment);
    QVERIFY(step.waitForFinished(TestTimeouts::Scaled(30000)));
    if (!unnamedFilesRefused())
        QSKIP("unnamed files could not be withheld from the install step");

    QVERIFY2(!readWholeFile(removals).isEmpty(), "no copy was held");
    QCOMPARE(step.exitStatus(), QProcess::NormalExit);
    QCOMPARE(step.exitCode(), 0);
    QCOMPARE(readWholeFile(target), bundleBytes(kFirstModel));
    QCOMPARE(fileMode(target), 0555);
    QCOMPARE(folderEntries(), kFirstCopyAlone);
}

// The copy that another launcher is writing stays, and goes as a leftover
// once that launcher has gone.
void TestPress::heldCopyStays()
{
    const QString target = installed(kFirstModel);
    QVERIFY(QDir().mkpath(folder()));
    // A copy under a .part- name, written and then locked exclusively without blocking, as a
    // launcher still writing it would hold it.
    auto other = std::make_unique<QFile>(target + QStringLiteral(".part-Ab12Cd"));
    QVERIFY(other->open(QIODevice::WriteOnly) && other->write("half a copy") > 0);
    QCOMPARE(::flock(other->handle(), LOCK_EX | LOCK_NB), 0);

    press(kFirstModel);
    QVERIFY(settle(1));
    // The locked copy must survive the press, while the target still receives the bundle.
    QVERIFY(QFileInfo::exists(other->fileName()));
    QCOMPARE(readWholeFile(target), bundleBytes(kFirstModel));

    // Closing the file drops the lock, so the next press removes the copy as a leftover.
    other.reset();
    press(kFirstModel);
    QVERIFY(settle(2));
    QCOMPARE(folderEntries(), kFirstCopyAlone);
}

void TestPress::runningPrograms_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QString>("running");

    // The rows expect a name with a blank inside to match and a longer name that ends in a model's
    // file name to match too, while a name in another letter case or after a NUL byte must not.
    QTest::newRow("fourth and second listed: the second is named")
        << QByteArray("Image Name   PID\nTarvo-Q0575C.exe   4321\nTarvo-K330R.exe   1234\n")
        << QStringLiteral("Tarvo-K330R");
    QTest::newRow("lower case name") << QByteArray("tarvo-m210.exe  12\n") << QString();
    QTest::newRow("upper case suffix") << QByteArray("Tarvo-M210.EXE  12\n") << QString();
    QTest::newRow("longer name ending in the file name")
        << QByteArray("XTarvo-M210.exe  12\n") << QStringLiteral("Tarvo-M210");
    QTest::newRow("name with a blank")
        << QByteArray("Brelm VX-Q1390C.exe  12\n") << QStringLiteral("Brelm VX-Q1390C");
    QTest::newRow("name after a NUL") << QByteArray("a\0Tarvo-M210.exe", 16) << QString();
}

void TestPress::runningPrograms()
{
    QFETCH(QByteArray, listing);
    QFETCH(QString, running);
    setListing(listing);
    const QString target = installed(kFirstModel);

    press(kFirstModel);
    QVERIFY(settle(1));

    QCOMPARE(digest(readWholeFile(target)), digest(bundleBytes(kFirstModel)));
    verifyStartedUnlessRunning(target, running);
}

void TestPress::noLister()
{
    const QString emptyDir = m_root->filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(emptyDir));
    // PATH without the test bin folder, so no lister is found; the press must then start the
    // program with no notice.
    overrideEnv("PATH", QFile::encodeName(emptyDir) + ":/bin:/usr/bin");
    if (!QStandardPaths::findExecutable(QStringLiteral("tasklist")).isEmpty())
        QSKIP("a tasklist program lives in /bin or /usr/bin");
    const QString target = installed(kFirstModel);

    press(kFirstModel);
    // No lister run to count, so only the label is waited on, for 3 s without scaling.
    QVERIFY(QTest::qWaitFor([&] { return !label()->isVisible(); }, 3000));

    QCOMPARE(listerRuns(), 0);
    QCOMPARE(startedAs(target).size(), 1);
    QVERIFY(m_boxes.isEmpty());
}

void TestPress::hangingLister()
{
    // The lister prints a model and then sleeps 30 s; exec keeps it a single process.
    setListing("Image Name   PID\nBrelm-M440.exe   77\n", "exec sleep 30");
    const QString target = installed(kFirstModel);

    press(kFirstModel);
    QVERIFY(settle(1, 10000));

    verifyOneBox(QStringLiteral("提示"), QStringLiteral("Brelm-M440") + kNoticeTail);
    // The notice must come at least 5.3 s after the press, once the lister has been given up on,
    // and still name the model it printed.
    QVERIFY2(m_boxes.first().openedAt >= 5300,
             qPrintable(QStringLiteral("notice after %1 ms").arg(m_boxes.first().openedAt)));
    QVERIFY(startedAs(target).isEmpty());
    // No process with the test HOME remains, so the sleeping lister was ended.
    QCOMPARE(processesWithHome(m_home), QList<qint64>());
}

void TestPress::chattyListers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("running");

    QTest::newRow("endless output") << QByteArray("exec yes 'svchost.exe   4 Console'") << QString();
    QTest::newRow("endless standard error")
        << QByteArray("echo Brelm-M440.exe; exec yes error >&2") << QStringLiteral("Brelm-M440");
    QTest::newRow("300 MB after a model name")
        << QByteArray("echo Zarn-K1380LT.exe; head -c 300000000 /dev/zero | tr '\\000' x")
        << QStringLiteral("Zarn-K1380LT");
    QTest::newRow("name across a read boundary")
        << QByteArray("printf 'Brelm-Q09'; sleep 0.5; printf '75C.exe\\n'") << QStringLiteral("Brelm-Q0975C");
    QTest::newRow("name in a read after a NUL")
        << QByteArray("printf 'a\\000'; sleep 0.5; printf 'Tarvo-M210.exe'") << QString();
}

void TestPress::chattyListers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, running);
    setLister(body);
    const QString target = installed(kFirstModel);
    // Peak resident size before the press; afterwards the growth must stay under 512 MiB.
    const qint64 peakBefore = peakResidentKiB();

    press(kFirstModel);
    QVERIFY(settle(1, 10000));

    // Far below what the endless listers write in the 5 s they are given.
    QVERIFY2(peakResidentKiB() - peakBefore < 512 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakResidentKiB() - peakBefore)));
    verifyStartedUnlessRunning(target, running);
}

void TestPress::texts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString notice = QStringLiteral("Tarvo-K330R") + kNoticeTail;
    // Language 0 and 1; both failure texts differ by language, while the notice expects the same
    // title and text in either.
    QTest::newRow("Chinese failure") << 0 << true << QStringLiteral("错误")
                                     << kFirstModel + QStringLiteral(" 运行失败");
    QTest::newRow("English failure") << 1 << true << QStringLiteral("Error")
                                     << kFirstModel + QStringLiteral(" Run failed");
    QTest::newRow("Chinese notice") << 0 << false << QStringLiteral("提示") << notice;
    QTest::newRow("English notice") << 1 << false << QStringLiteral("提示") << notice;
}

void TestPress::texts()
{
    QFETCH(int, language);
    QFETCH(bool, fails);
    QFETCH(QString, title);
    QFETCH(QString, text);
    SetLanguage::GetInstance()->ChangeLanguage(language);
    // A folder at the target makes the install fail; a listing naming another model brings the
    // notice instead.
    if (fails)
        QVERIFY(QDir().mkpath(installed(kFirstModel)));
    else
        setListing("Tarvo-K330R.exe  5\n");

    press(kFirstModel);
    QVERIFY(settle(1));

    verifyOneBox(title, text);
}

void TestPress::lastPressWins()
{
    const QByteArray home = QFile::encodeName(m_home);
    // Lists the command lines of the programs started under this HOME.
    setLister("cat /proc/[0-9]*/cmdline 2>/dev/null | tr '\\0' '\\n' | grep -F '" + home + "/'");
    const QString second = g_modelList.at(1);

    // No event is handled between the two presses, so both are handled
    // before either single shot can fire, however long they take.
    press(kFirstModel);
    press(second);
    QVERIFY(settle(2));

    QCOMPARE(digest(readWholeFile(installed(kFirstModel))), digest(bundleBytes(kFirstModel)));
    // The first model is installed but not started, the second starts once, and the single box
    // names the second as running.
    QVERIFY(startedAs(installed(kFirstModel)).isEmpty());
    QCOMPARE(startedAs(installed(second)).size(), 1);
    verifyOneBox(QStringLiteral("提示"), second + kNoticeTail);
    QVERIFY(!label()->isVisible());
}

void TestPress::boxOutlivesWaitTimer()
{
    setListing("Tarvo-K330R.exe  5\n");
    // Boxes are held open, so the check can see whether the label hides while the box is still
    // shown.
    m_holdBoxes = true;

    press(kFirstModel);
    QVERIFY(settle(1, 10000));

    QCOMPARE(m_boxes.size(), 1);
    const SeenBox &box = m_boxes.first();
    QVERIFY(box.labelShownAtOpen);
    QVERIFY(!box.labelShownAtClose);
    // The wait timer is coarse and may fire 5 per cent early.
    QVERIFY2(box.closedAt >= 3000, qPrintable(QStringLiteral("label hidden after %1 ms").arg(box.closedAt)));
}

void TestPress::noPushButtonSender_data()
{
    QTest::addColumn<bool>("toolButton");
    QTest::newRow("no sender") << false;
    QTest::newRow("tool button sender") << true;
}

void TestPress::noPushButtonSender()
{
    QFETCH(bool, toolButton);
    // A QToolButton bearing a model's text, wired to the same slot, and a direct call with no
    // sender: neither may start an install.
    QToolButton tool(m_window.get());
    tool.setText(kFirstModel);
    connect(&tool, SIGNAL(clicked()), m_window.get(), SLOT(Slot_APP_Btn_Clicked()));

    if (toolButton)
        tool.click();
    else
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "Slot_APP_Btn_Clicked"));
    QVERIFY(!label()->isVisible());
    // Waits 400 ms, beyond the least delay firstPress allows before a start, so a start would have
    // happened by now.
    QTest::qWait(400);

    // Not even the Documents folder may be created.
    QVERIFY(!QFileInfo::exists(documents()));
    QCOMPARE(listerRuns(), 0);
    QVERIFY(g_debugLines.isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

// An outdated copy that cannot be replaced is not started.
void TestPress::removalFails()
{
    const QString target = installed(kFirstModel);
    press(kFirstModel);
    QVERIFY(settle(1));
    QVERIFY(endStartedPrograms());
    // The last byte is padding: the outdated copy still runs, so only the
    // launcher's own check keeps it from being started.
    QByteArray outdated = bundleBytes(kFirstModel);
    outdated[outdated.size() - 1] = char(~outdated.at(outdated.size() - 1));
    QVERIFY(overwriteInstalled(target, outdated));

    // The folder is made unwritable, so the outdated copy cannot be replaced.
    const QString failure = makeUnwritable(folder());
    if (!failure.isEmpty())
        QSKIP(qPrintable(failure));

    press(kFirstModel);
    QVERIFY(settle(2));

    // The outdated bytes remain, nothing starts and one failure box is shown.
    QCOMPARE(digest(readWholeFile(target)), digest(outdated));
    QVERIFY(startedAs(target).isEmpty());
    verifyOneBox(QStringLiteral("错误"), kFirstModel + QStringLiteral(" 运行失败"));
}

// A current copy that this user can start is used as it stands, also where
// it has another name and nothing in its folder could be replaced.
void TestPress::startableCopyWithSecondName()
{
    const QString target = installed(kFirstModel);
    const QString elsewhere = m_root->filePath(QStringLiteral("elsewhere.exe"));
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(writeFile(elsewhere, bundleBytes(kFirstModel)) && setMode(elsewhere, 0555));
    // A hard link puts a current 0555 copy under a second name in the folder.
    QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(target).constData()), 0);
    const QString before = fileStamp(target);
    const QString failure = makeUnwritable(folder());
    if (!failure.isEmpty())
        QSKIP(qPrintable(failure));

    press(kFirstModel);
    QVERIFY(settle(1));

    // The same stamp shows the copy was neither rewritten nor replaced.
    QCOMPARE(fileStamp(target), before);
    QCOMPARE(fileMode(target), 0555);
    QCOMPARE(startedAs(target).size(), 1);
    QVERIFY(m_boxes.isEmpty());
}

void TestPress::anotherUsersCopy_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("read-only: replaced") << 0444 << true;
    QTest::newRow("runnable by its owner alone: replaced") << 0744 << true;
    QTest::newRow("runnable by all: used as it stands") << 0555 << false;
}

// Root left a current copy in the user's folder. One that the user cannot
// run is replaced, as the folder is the user's, by a copy the user can run;
// one that the user can run stays as it is.
void TestPress::anotherUsersCopy()
{
    QFETCH(int, mode);
    QFETCH(bool, replaced);
    if (::geteuid() != 0)
        QSKIP("needs root to leave a copy of another user");
    // Used as both user and group id for setpriv.
    const uid_t user = 65534;
    const QStringList asUser = {QStringLiteral("--reuid=%1").arg(user),
                                QStringLiteral("--regid=%1").arg(user), QStringLiteral("--clear-groups"),
                                QStringLiteral("--")};
    const QString target = installed(kFirstModel);
    const QByteArray bundle = bundleBytes(kFirstModel);
    // The temporary root is opened to others, so the other user can reach the folder inside it.
    QVERIFY(setMode(m_root->path(), 0755));
    QVERIFY(QDir().mkpath(folder()));
    QCOMPARE(::chown(QFile::encodeName(folder()).constData(), user, gid_t(user)), 0);
    QVERIFY(writeFile(target, bundle) && setMode(target, mode));
    const QString before = fileStamp(target);
    // Run as the other user: sh -c gets PRESS_STEP as $0 and the folder as $1, and tests that the
    // first can be run and the second written.
    const QStringList reach = {QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("test -x \"$0\" && test -w \"$1\""), QStringLiteral(PRESS_STEP),
                               folder()};
    if (!runTool(QStringLiteral("setpriv"), asUser + reach).isEmpty())
        QSKIP("the press step or the folder is out of an ordinary user's reach");

    const QString failure = runTool(QStringLiteral("setpriv"),
                                    asUser + QStringList{QStringLiteral(PRESS_STEP), kFirstModel, folder()});

    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // A replaced copy belongs to the user who ran the step, a kept one still to root with its
    // stamp unchanged.
    QCOMPARE(info.st_uid, replaced ? user : uid_t(0));
    QCOMPARE(fileMode(target), 0555);
    QCOMPARE(readWholeFile(target), bundle);
    QCOMPARE(fileStamp(target) == before, !replaced);
    QCOMPARE(folderEntries(), kFirstCopyAlone);
}

void TestPress::diskFull()
{
    if (::geteuid() != 0)
        QSKIP("needs root to mount a small file system");
    const int entrySize = bundleBytes(kFirstModel).size();
    // Half the bundle size rounded down to whole 4096-byte pages, at least one page; a
    // 1000000-byte bundle gives 499712 bytes.
    const int fsSize = qMax(4096, entrySize / 2 / 4096 * 4096);
    // The copy must not fit, which holds for any bundle larger than 4096 bytes.
    QVERIFY2(entrySize > fsSize, "the bundle entry fits a single page");
    QVERIFY(QDir().mkpath(documents()));
    const QString mountPoint = documents();
    const QString failure =
        runTool(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1").arg(fsSize), QStringLiteral("tmpfs"), mountPoint});
    if (!failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mount not permitted: ") + failure));
    // Unmounted in cleanup before the temporary tree is removed.
    m_undo.push_back([mountPoint] { runTool(QStringLiteral("umount"), {mountPoint}); });
    const QString target = installed(kFirstModel);

    press(kFirstModel);
    QVERIFY(settle(1));

    QCOMPARE(g_debugLines, QStringList{QStringLiteral("新建目录是否成功 true")});
    // The failed write leaves no copy, no temporary file in the folder and nothing in TMPDIR.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(folderEntries(), QStringList());
    QCOMPARE(QDir(m_tmpDir).entryList(kEveryEntry), QStringList());
    QVERIFY(startedAs(target).isEmpty());
    verifyOneBox(QStringLiteral("错误"), kFirstModel + QStringLiteral(" 运行失败"));
}

QTEST_MAIN(TestPress)
#include "tst_press.moc"
