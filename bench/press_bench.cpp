// Times the file work of a model button press against the coreutils doing the
// same work: the two MD5 digests that find a copy unchanged, and the copy that
// installs a missing one. The sides alternate so that both meet the same
// cache state; the first round only warms up.
//
// Usage: press_bench [RUNS=9] [MODEL=Tarvo-M210]
#include "MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Discarded so that the tool's digest lines neither mix into the report nor wait unread in a
    // pipe.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // waitForFinished(-1) waits without a time limit. A failure to start, a crash or a nonzero
    // exit ends the whole run through qFatal, so no median ever holds the time of a failed tool.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

// Wall time from a monotonic clock, in seconds: 1 234 000 000 ns gives 1.234.
double secondsFor(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Taken by value, so sorting leaves the caller's vector as it was. values must not be empty. For
// an even count it returns the upper middle: four values give index 2. Nine values give index 4,
// the fifth smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds for the launcher's own code (ours) and for the command-line tool (theirs).
struct Medians
{
    double ours;
    double theirs;
};

// prepare runs untimed before each side.
Medians compare(int runs, const std::function<void()> &prepare, const std::function<void()> &ours,
                const std::function<void()> &theirs)
{
    std::vector<double> oursTimes;
    std::vector<double> theirsTimes;
    // runs + 1 rounds, of which round 0 is dropped as warm-up: 9 gives ten rounds and nine kept
    // times per side.
    for (int round = 0; round <= runs; ++round) {
        // Runs again before the second side, so each side starts from the same file state.
        prepare();
        const double oursTime = secondsFor(ours);
        prepare();
        const double theirsTime = secondsFor(theirs);
        if (round > 0) {
            oursTimes.push_back(oursTime);
            theirsTimes.push_back(theirsTime);
        }
    }
    return {median(oursTimes), median(theirsTimes)};
}

void report(const char *work, const char *tool, Medians medians, const char *goal)
{
    // A ratio above 1 means ours is slower: 0.230 s against 0.200 s gives 1.15.
    std::printf("%s: %.3f s vs %s %.3f s  ratio %.2f  (%s)\n", work, medians.ours, tool, medians.theirs,
                medians.ours / medians.theirs, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // A missing, non-numeric, zero or negative argument yields at most 0 and becomes 1; "abc"
    // gives 0, so one run.
    const int runs = qMax(1, arguments.value(1, QStringLiteral("9")).toInt());
    const QString model = arguments.value(2, QStringLiteral("Tarvo-M210"));
    const QString entry = QStringLiteral(":/exe/") + model + QStringLiteral(".exe");

    QTemporaryDir dir;
    const QString extracted = dir.filePath(QStringLiteral("extracted.exe"));
    const QString installed = dir.filePath(QStringLiteral("installed.exe"));
    const QString target = dir.filePath(QStringLiteral("target.exe"));
    // QFile::copy never overwrites, which the fresh temporary folder allows for. Both files hold
    // the entry's bytes, so the tool hashes two disk files where ours reads the resource and one
    // file.
    if (!dir.isValid() || !QFile::copy(entry, extracted) || !QFile::copy(entry, installed))
        qFatal("cannot extract %s", qPrintable(entry));
    std::printf("%s: %lld bytes, median of %d runs each\n", qPrintable(entry), QFile(extracted).size(), runs);

    // No preparation is needed, since neither side changes a file. The two digests match by
    // construction, so a mismatch means the setup itself went wrong.
    const Medians digests = compare(
        runs, [] {},
        [&] {
            if (MainWindow::GetFileMd5(entry) != MainWindow::GetFileMd5(installed))
                qFatal("the installed copy differs from %s", qPrintable(entry));
        },
        [&] {
            runTool(QStringLiteral("md5sum"), {extracted, installed});
        });
    report("press digests", "md5sum", digests, "goal <= 1.15");

    // The target is removed before each side because QFile::copy refuses an existing target.
    // Without this, later rounds would time a refused copy.
    const Medians copies = compare(
        runs, [&] { QFile::remove(target); }, [&] { QFile::copy(entry, target); },
        [&] {
            runTool(QStringLiteral("cp"), {extracted, target});
        });
    report("missing copy", "cp", copies, "goal: none given");
    return 0;
}
