#include "TestTimeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

// Short enough for a test, long enough that a run can tell its waits apart.
constexpr int limitSeconds = 3;

// An apt-get that records the lock timeout it is given and, as another
// package manager holds the lock, reports it held: once it has waited that
// long, as for dpkg's lock, or at once, as for the package lists' lock.
const QByteArray lockedAptGet = R"sh(#!/bin/sh
for arg; do
    case $arg in DPkg::Lock::Timeout=*) timeout=${arg#*=} ;; esac
done
echo "${timeout:-none}" >>"$FAKE_APT_LOG"
if [ "$FAKE_APT_WAITS" = 1 ]; then sleep "$timeout"; fi
echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
exit 100
)sh";

// Nothing installed, so the set-up asks for every package.
const QByteArray emptyDpkgQuery = "#!/bin/sh\nexit 1\n";
const QByteArray passingSudo = "#!/bin/sh\nexec \"$@\"\n";

bool writeProgram(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
           && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The set-up script as it stands, but for its limit on waiting.
bool writeSetupCopy(const QString &path)
{
    QFile original(SETUP_SCRIPT);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = original.readAll();
    const QByteArray limit = "\nlock_wait_limit=1800\n";
    if (text.count(limit) != 1)
        return false;
    text.replace(limit, "\nlock_wait_limit=" + QByteArray::number(limitSeconds) + '\n');
    return writeProgram(path, text);
}

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void givesUpOnceTheLimitHasPassed_data();
    void givesUpOnceTheLimitHasPassed();
};

void TestSetup::givesUpOnceTheLimitHasPassed_data()
{
    QTest::addColumn<bool>("aptGetWaits");

    QTest::newRow("apt-get waits for the lock itself") << true;
    QTest::newRow("apt-get finds the lock held at once") << false;
}

void TestSetup::givesUpOnceTheLimitHasPassed()
{
    QFETCH(bool, aptGetWaits);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("setup.sh");
    QVERIFY(writeSetupCopy(script));
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    QVERIFY(writeProgram(dir.filePath("bin/apt-get"), lockedAptGet));
    QVERIFY(writeProgram(dir.filePath("bin/dpkg-query"), emptyDpkgQuery));
    QVERIFY(writeProgram(dir.filePath("bin/sudo"), passingSudo));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", dir.filePath("bin") + ':' + environment.value("PATH"));
    environment.insert("FAKE_APT_LOG", dir.filePath("apt-get.log"));
    environment.insert("FAKE_APT_WAITS", aptGetWaits ? "1" : "0");
    QProcess setup;
    setup.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    // A session of its own, so that a run that does not end takes its fake
    // apt-get along when it is killed.
    setup.start("setsid", {"bash", script});
    const bool finished = setup.waitForFinished(TestTimeouts::Scaled(60000));
    if (!finished)
        kill(-pid_t(setup.processId()), SIGKILL);
    QVERIFY(finished);
    const qint64 elapsedMs = clock.elapsed();
    const QByteArray errors = setup.readAllStandardError();

    QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
    QVERIFY2(setup.exitCode() != 0, errors);
    // Whole seconds of the shell's clock: the limit has passed by at least
    // one second less than it names.
    QVERIFY2(elapsedMs >= (limitSeconds - 1) * 1000, QByteArray::number(elapsedMs));

    QFile log(dir.filePath("apt-get.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> timeouts = log.readAll().trimmed().split('\n');
    int given = 0;
    for (const QByteArray &timeout : timeouts) {
        bool isNumber = false;
        const int seconds = timeout.toInt(&isNumber);
        QVERIFY2(isNumber && seconds > 0 && seconds <= limitSeconds, timeout);
        given += seconds;
    }
    // What apt-get is allowed to wait counts toward the one limit.
    QVERIFY2(given <= limitSeconds || !aptGetWaits, QByteArray::number(given));
    QVERIFY2(errors.contains("locks were still held after " + QByteArray::number(limitSeconds) + " s"),
             errors);
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
