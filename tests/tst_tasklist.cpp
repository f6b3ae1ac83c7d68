#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

namespace {

const QByteArray tableHead = "\n"
                             "Image Name                     PID Session Name        Session#    Mem Usage\n"
                             "========================= ======== ================ =========== ============\n";

enum class Exe { None, Link, PlainFile };

// A /proc-like folder: each process gets only the files a row asks for.
class FakeProc
{
public:
    QString root() const
    {
        return dir_.path();
    }

    void addProcess(const QString &pid, Exe exe, const QByteArray &exeTarget, const QByteArray &cmdline,
                    const QByteArray &comm, const QByteArray &statm = "900 25 10 1 0 40 0\n")
    {
        const QString folder = dir_.filePath(pid);
        QVERIFY(QDir().mkpath(folder));
        if (exe == Exe::Link)
            QCOMPARE(symlink(exeTarget.constData(), QFile::encodeName(folder + "/exe").constData()), 0);
        if (exe == Exe::PlainFile)
            write(folder + "/exe", exeTarget);
        write(folder + "/cmdline", cmdline);
        write(folder + "/comm", comm);
        write(folder + "/statm", statm);
    }

private:
    static void write(const QString &path, const QByteArray &content)
    {
        if (content.isNull())
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    QTemporaryDir dir_;
};

std::vector<tasklist::Process> collect(const FakeProc &proc)
{
    return tasklist::collectProcesses(QFile::encodeName(proc.root()).constData());
}

} // namespace

Q_DECLARE_METATYPE(Exe)

class TestTasklist : public QObject
{
    Q_OBJECT

private slots:
    void emptyTableIsHeadOnly();
    void row_data();
    void row();
    void imageName_data();
    void imageName();
    void collectSkipsVanishedAndSortsByPid();
    void listsRunningProgramWithFullName();
};

void TestTasklist::emptyTableIsHeadOnly()
{
    QCOMPARE(QByteArray::fromStdString(tasklist::formatTable({})), tableHead);
}

void TestTasklist::row_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<long>("pid");
    QTest::addColumn<qulonglong>("memoryKiB");
    QTest::addColumn<QString>("line");

    QTest::newRow("short name")
        << "Tarvo-M210.exe" << 4242L << 12345ULL
        << "Tarvo-M210.exe                4242 Console                    1     12,345 K";
    QTest::newRow("exactly 25")
        << "Tarvo-Q0575C-Launcher.exe" << 7L << 8ULL
        << "Tarvo-Q0575C-Launcher.exe        7 Console                    1          8 K";
    QTest::newRow("longer than 25 is cut")
        << "Zarn-K1380LT-Service-Host.exe" << 31337L << 999ULL
        << "Zarn-K1380LT-Service-Host    31337 Console                    1        999 K";
    QTest::newRow("blank in name, 7-digit pid")
        << "Brelm VX-Q1390C.exe" << 4194304L << 1000ULL
        << "Brelm VX-Q1390C.exe        4194304 Console                    1      1,000 K";
    QTest::newRow("big memory fills its column")
        << "Brelm-Q0975C.exe" << 2L << 123456789ULL
        << "Brelm-Q0975C.exe                 2 Console                    1 123,456,789 K";
    QTest::newRow("wider memory is not cut")
        << "Brelm-Q0975C.exe" << 2L << 1234567890ULL
        << "Brelm-Q0975C.exe                 2 Console                    1 1,234,567,890 K";
    QTest::newRow("non-ASCII cut by characters")
        << "Überlänge-Brelm-M440-Ärger.exe" << 55L << 0ULL
        << "Überlänge-Brelm-M440-Ärge       55 Console                    1          0 K";
}

void TestTasklist::row()
{
    QFETCH(QString, name);
    QFETCH(long, pid);
    QFETCH(qulonglong, memoryKiB);
    QFETCH(QString, line);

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

    const QByteArray none;
    const QByteArray modelArgs("/opt/models/Brelm VX-Q1390C.exe\0--quiet\0", 40);
    const QByteArray modelComm = "Brelm VX-Q1390C\n";

    QTest::newRow("exe link first, even dangling")
        << Exe::Link << QByteArray("/opt/models/Tarvo-M210.exe") << QByteArray("wine\0", 5)
        << QByteArray("wine\n") << "Tarvo-M210.exe";
    QTest::newRow("deleted exe loses the suffix")
        << Exe::Link << QByteArray("/opt/models/Brelm VX-Q1390C.exe (deleted)") << modelArgs << modelComm
        << "Brelm VX-Q1390C.exe";
    QTest::newRow("no exe link: argv[0] base name, not 15-char comm")
        << Exe::None << none << modelArgs << modelComm << "Brelm VX-Q1390C.exe";
    QTest::newRow("unreadable exe link: argv[0] without folder")
        << Exe::PlainFile << QByteArray("not a link") << QByteArray("Zarn-K1380LT.exe\0", 17)
        << QByteArray("Zarn-K1380LT.ex\n") << "Zarn-K1380LT.exe";
    QTest::newRow("kernel thread: comm, slash kept")
        << Exe::None << none << QByteArray("") << QByteArray("kworker/0:1\n") << "kworker/0:1";
    QTest::newRow("empty argv[0]: comm")
        << Exe::None << none << QByteArray("\0--flag\0", 8) << QByteArray("Tarvo-K330R\n") << "Tarvo-K330R";
    QTest::newRow("no cmdline file: comm")
        << Exe::None << none << none << QByteArray("Brelm-M440\n") << "Brelm-M440";
}

void TestTasklist::imageName()
{
    QFETCH(Exe, exe);
    QFETCH(QByteArray, exeTarget);
    QFETCH(QByteArray, cmdline);
    QFETCH(QByteArray, comm);
    QFETCH(QString, expected);

    FakeProc proc;
    proc.addProcess("42", exe, exeTarget, cmdline, comm);
    const std::vector<tasklist::Process> processes = collect(proc);
    QCOMPARE(processes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(processes.front().imageName), expected);
}

void TestTasklist::collectSkipsVanishedAndSortsByPid()
{
    const QByteArray none;
    FakeProc proc;
    proc.addProcess("100", Exe::None, none, "a\0", none);
    proc.addProcess("20", Exe::None, none, "b\0", none, "1 3 0\n");
    proc.addProcess("3", Exe::None, none, "c\0", none);
    proc.addProcess("self", Exe::None, none, "self\0", none);
    proc.addProcess("12ab", Exe::None, none, "x\0", none);
    proc.addProcess("7", Exe::None, none, "gone before statm\0", none, none);
    proc.addProcess("8", Exe::None, none, none, none);

    const std::vector<tasklist::Process> processes = collect(proc);
    QStringList rows;
    for (const tasklist::Process &process : processes)
        rows << QString("%1 %2 %3")
                    .arg(process.pid)
                    .arg(QString::fromStdString(process.imageName))
                    .arg(process.memoryKiB);
    const qulonglong pageKiB = qulonglong(sysconf(_SC_PAGESIZE)) / 1024;
    QCOMPARE(rows, QStringList({QString("3 c %1").arg(25 * pageKiB), QString("20 b %1").arg(3 * pageKiB),
                                QString("100 a %1").arg(25 * pageKiB)}));
}

void TestTasklist::listsRunningProgramWithFullName()
{
    const QString binDir = qEnvironmentVariable("LAUNCHER_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "LAUNCHER_BIN_DIR names the folder holding the built tasklist");
    QTemporaryDir dir;
    const QString model = dir.filePath("Brelm VX-Q1390C.exe");
    QVERIFY(QFile::copy("/bin/sleep", model));

    QProcess child;
    child.start(model, {"60"});
    QVERIFY(child.waitForStarted());
    const qint64 childPid = child.processId();
    QProcess lister;
    lister.start(binDir + "/tasklist", QStringList());
    const bool listed = lister.waitForFinished();
    const QByteArray output = lister.readAllStandardOutput();
    child.kill();
    child.waitForFinished();

    QVERIFY(listed);
    QCOMPARE(lister.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lister.exitCode(), 0);
    QVERIFY(output.startsWith(tableHead));
    const QByteArray row =
        QString("%1 %2 Console ").arg("Brelm VX-Q1390C.exe", -25).arg(childPid, 8).toUtf8();
    QVERIFY2(output.contains('\n' + row), output.constData());

    QList<long> pids;
    for (const QByteArray &line : output.mid(tableHead.size()).split('\n'))
        if (!line.isEmpty())
            pids << line.mid(26, 8).trimmed().toLong();
    QVERIFY(std::is_sorted(pids.cbegin(), pids.cend()));
    QVERIFY(pids.contains(getpid()));
}

QTEST_GUILESS_MAIN(TestTasklist)
#include "tst_tasklist.moc"
