// The launcher as a person meets it: a real X server of the test's own, a
// fresh HOME for every case and real input from xdotool. With no window
// manager every new window sits at 0,0 and carries no frame of the server's.
#include "RunningProcesses.h"
#include "TestTimeouts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

#include <locale.h>
#include <unistd.h>

namespace {

// Generous: a sanitizer build next to a busy CTest starts slowly.
constexpr int windowTimeoutMs = 20000;
// A tool's or the server's own answer, which never waits for the launcher.
constexpr int toolTimeoutMs = 10000;

// The cases drive a twin of the launcher that bundles the tests' stand-ins,
// which show a window as the supplied model programs need not.
const QString launcherProgram = QStringLiteral(LAUNCHER_BIN_DIR "/launcher");
const QString twinProgram = QStringLiteral(E2E_TWIN);

const QString chinese = QStringLiteral("zh_CN.UTF-8");
const QString english = QStringLiteral("en_US.UTF-8");

const QString productTitle = QStringLiteral("OrvaneDSP系统");
const QStringList models = {
    QStringLiteral("Tarvo-M210"),      QStringLiteral("Tarvo-K330R"),  QStringLiteral("Brelm-M440"),
    QStringLiteral("Tarvo-Q0575C"),    QStringLiteral("Brelm-Q0975C"), QStringLiteral("Zarn-K1380LT"),
    QStringLiteral("Brelm VX-Q1390C"),
};

QRect modelButton(int index)
{
    return QRect(49 + 240 * (index % 4), index < 4 ? 409 : 489, 174, 56);
}

const QRect closeButton(965, 5, 28, 28);
const QRect aboutButton(10, 10, 25, 17);
// Where the main window shows its background, clear of every widget and text.
const QVector<QPoint> backgroundPoints = {{150, 150}, {700, 100}, {500, 250}, {256, 437},
                                          {990, 300}, {20, 590},  {600, 580}, {500, 80}};
// Corner of the screen that no window covers.
const QPoint parking(1279, 799);

QImage mainBackground()
{
    return QImage(QStringLiteral(LAUNCHER_RESOURCES_DIR "/Images/Corvi_Main.png"));
}

QString artifactsDir()
{
    return QStringLiteral(E2E_ARTIFACTS_DIR);
}

QString md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// xdotool matches names as POSIX extended expressions, ignoring case.
QString exactNamePattern(const QString &title)
{
    static const QString special = QStringLiteral(".[]{}()\\*+?^$|");
    QString pattern = QStringLiteral("^");
    for (const QChar c : title) {
        if (special.contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('$');
}

int channel(quint32 pixel, quint32 mask)
{
    return mask ? int((pixel & mask) >> qCountTrailingZeroBits(mask)) : 0;
}

// Xvfb's -fbdir keeps the screen as an XWD file: a big-endian header, a
// colour table, then ZPixmap rows. Only 24 and 32 bits a pixel are read.
QImage readXwd(const QString &path)
{
    enum Field {
        HeaderSize,
        Version,
        Format,
        Depth,
        Width,
        Height,
        XOffset,
        ByteOrder,
        BitmapUnit,
        BitOrder,
        BitmapPad,
        BitsPerPixel,
        BytesPerLine,
        VisualClass,
        RedMask,
        GreenMask,
        BlueMask,
        BitsPerRgb,
        ColormapEntries,
        ColourCount,
        FieldCount = 25
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray data = file.readAll();
    if (data.size() < FieldCount * 4)
        return QImage();
    quint32 header[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        header[i] = qFromBigEndian<quint32>(data.constData() + 4 * i);

    const int bytesPerPixel = int(header[BitsPerPixel] / 8);
    const qint64 offset = qint64(header[HeaderSize]) + qint64(header[ColourCount]) * 12;
    const qint64 bytesPerLine = header[BytesPerLine];
    if (header[Version] != 7 || header[Format] != 2 || (bytesPerPixel != 3 && bytesPerPixel != 4)
        || offset + bytesPerLine * header[Height] > data.size())
        return QImage();

    QImage image{int(header[Width]), int(header[Height]), QImage::Format_RGB32};
    const auto *rows = reinterpret_cast<const uchar *>(data.constData() + offset);
    const bool leastFirst = header[ByteOrder] == 0;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uchar *bytes = rows + y * bytesPerLine + x * bytesPerPixel;
            quint32 pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                pixel |= quint32(bytes[b]) << (8 * (leastFirst ? b : bytesPerPixel - 1 - b));
            line[x] = qRgb(channel(pixel, header[RedMask]), channel(pixel, header[GreenMask]),
                           channel(pixel, header[BlueMask]));
        }
    }
    return image;
}

// Where the shot differs from the reference by more than a rounding step;
// points on the reference must be opaque, or the check would mean nothing.
QStringList mismatches(const QImage &shot, QPoint shotOrigin, const QImage &reference,
                       const QVector<QPoint> &points)
{
    constexpr int tolerance = 6;
    QStringList found;
    for (const QPoint &point : points) {
        const QRgb want = reference.pixel(point);
        const QRgb got = shot.pixel(shotOrigin + point);
        const bool near = qAbs(qRed(want) - qRed(got)) <= tolerance
                          && qAbs(qGreen(want) - qGreen(got)) <= tolerance
                          && qAbs(qBlue(want) - qBlue(got)) <= tolerance;
        if (qAlpha(want) != 255 || !near)
            found << QStringLiteral("(%1,%2): want %3 got %4")
                         .arg(point.x())
                         .arg(point.y())
                         .arg(want, 8, 16, QLatin1Char('0'))
                         .arg(got, 8, 16, QLatin1Char('0'));
    }
    return found;
}

bool localeInstalled(const char *name)
{
    const locale_t found = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (found)
        freelocale(found);
    return found;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void mainWindow_data();
    void mainWindow();
    void look();
    void pressInstallsAndStarts_data();
    void pressInstallsAndStarts();
    void pressWhileRunning_data();
    void pressWhileRunning();
    void aboutOpensAndEscapeCloses();
    void drag_data();
    void drag();
    void closeButtonEnds();
    void failedStart_data();
    void failedStart();

private:
    QString startXvfb(int display);
    QProcessEnvironment environment() const;
    std::optional<QByteArray> run(const QString &program, const QStringList &arguments) const;
    std::optional<QByteArray> xdotool(const QStringList &commands) const;
    QImage screen() const;
    bool startLauncher(const QString &program = twinProgram);
    bool caseIsGone() const;
    std::optional<int> windowCount() const;
    QStringList search(const QString &namePattern) const;
    QStringList windows(const QString &title) const;
    QStringList visibleWindowNames() const;
    QString waitForNewWindow(const QString &title, const QStringList &before) const;
    QString clickForWindow(QPoint inWindow, const QString &title) const;
    std::optional<QRect> geometry(const QString &window) const;
    bool waitForFocus(const QString &window) const;
    bool click(QPoint inWindow) const;
    QList<RunningProcess> standIns() const;
    QString installedPath(int model) const;
    void blockStart(int model) const;
    void storeLanguage(int code) const;

    // Runs each launcher where it sees its own processes only.
    QStringList m_isolation;
    // Named like a model, running outside every launcher's sight.
    QProcess m_foreignModel;
    QTemporaryDir m_foreignDir;
    std::unique_ptr<QProcess> m_xvfb;
    QTemporaryDir m_screenDir;
    QString m_display;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_locale;
    std::unique_ptr<QProcess> m_launcher;
    QString m_mainWindow;
    QPoint m_origin;
};

void TestEndToEnd::initMain()
{
    // Qt encodes file names and arguments, some of them Chinese, in the
    // locale's character set, so the caller's must not decide it.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestEndToEnd::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)")
                                 .arg(QLatin1String(tool))));
    }
    for (const char *locale : {"C.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"}) {
        if (!localeInstalled(locale))
            QSKIP(qPrintable(QStringLiteral("locale %1 is not installed (scripts/setup.sh generates it)")
                                 .arg(QLatin1String(locale))));
    }
    QVERIFY(m_screenDir.isValid());
    QVERIFY(QDir().mkpath(artifactsDir()));
    // A PID namespace with its own /proc: the launcher's lister sees that
    // case's programs and nothing else of the machine. Without root it takes
    // a user namespace too.
    m_isolation = QStringList{QStringLiteral("--pid"), QStringLiteral("--fork"),
                              QStringLiteral("--mount-proc"), QStringLiteral("--kill-child")};
    if (::geteuid() != 0)
        m_isolation = QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user")} + m_isolation;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("unshare"), m_isolation + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(TestTimeouts::Scaled(toolTimeoutMs))
        || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable(
            QStringLiteral("each case needs a PID namespace of its own, and unshare %1 failed: %2")
                .arg(m_isolation.join(QLatin1Char(' ')), QString::fromLocal8Bit(probe.readAll()).trimmed())));

    // Would show as running to any launcher that saw the whole machine.
    QVERIFY(m_foreignDir.isValid());
    const QString foreign = m_foreignDir.filePath(models.at(0) + QStringLiteral(".exe"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), foreign));
    m_foreignModel.start(foreign, {QStringLiteral("3600")});
    QVERIFY(m_foreignModel.waitForStarted());

    // Clear of the low numbers that other tools take for granted.
    const int first = 100 + int(QCoreApplication::applicationPid() % 400);
    for (int display = first; display < first + 20 && m_display.isEmpty(); ++display)
        m_display = startXvfb(display);
    QVERIFY2(!m_display.isEmpty(), "no Xvfb would start; see artifacts/xvfb.log");
}

// Returns the display once the server takes clients, or nothing when the
// number is taken. With -noreset the server never resets between cases,
// which would race with the next launcher's connection.
QString TestEndToEnd::startXvfb(int display)
{
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        return QString();
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setStandardErrorFile(artifactsDir() + QStringLiteral("/xvfb.log"));
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"), QStringLiteral("1"),
                   QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-fbdir"), m_screenDir.path()});
    while (!m_xvfb->canReadLine() && m_xvfb->waitForReadyRead(TestTimeouts::Scaled(toolTimeoutMs))) { }
    const QByteArray reported = m_xvfb->readLine().trimmed();
    if (reported.isEmpty()) {
        m_xvfb->kill();
        m_xvfb->waitForFinished(TestTimeouts::Scaled(toolTimeoutMs));
        m_xvfb.reset();
        return QString();
    }
    return QStringLiteral(":") + QString::fromLatin1(reported);
}

void TestEndToEnd::cleanupTestCase()
{
    m_foreignModel.kill();
    m_foreignModel.waitForFinished(TestTimeouts::Scaled(toolTimeoutMs));
    if (!m_xvfb)
        return;
    m_xvfb->terminate();
    m_xvfb->waitForFinished(TestTimeouts::Scaled(toolTimeoutMs));
    m_xvfb.reset();
}

void TestEndToEnd::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    m_locale = chinese;
    // The software cursor is part of the frame, and hovering swaps a
    // button's image.
    QVERIFY(
        xdotool({QStringLiteral("mousemove"), QString::number(parking.x()), QString::number(parking.y())}));
}

void TestEndToEnd::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "Xvfb" << (m_xvfb->state() == QProcess::Running ? "runs" : "has ended")
                             << "; windows shown:" << visibleWindowNames().join(QStringLiteral(", "));
    // Ending unshare ends the namespace: --kill-child takes the launcher
    // down, and every program it started with it.
    if (m_launcher) {
        m_launcher->kill();
        m_launcher->waitForFinished(TestTimeouts::Scaled(toolTimeoutMs));
    }
    const bool gone = QTest::qWaitFor([this] { return caseIsGone(); }, TestTimeouts::Scaled(windowTimeoutMs));
    const QString log = artifactsDir() + QStringLiteral("/launcher.log");
    QFile logFile(log);
    if (QTest::currentTestFailed() && logFile.open(QIODevice::ReadOnly))
        qWarning().noquote() << "launcher output:\n" << logFile.readAll();
    m_launcher.reset();
    m_home.reset();
    QVERIFY2(gone, "the case's programs or windows outlived it");
}

// The server drops a client's windows only once its process is gone; until
// then the next case could find them, and ids come round again.
bool TestEndToEnd::caseIsGone() const
{
    return standIns().isEmpty() && windowCount() == 0;
}

QProcessEnvironment TestEndToEnd::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of the caller's desktop, locale or Qt settings may leak in.
    for (const QString &key : env.keys()) {
        if (key.startsWith(QLatin1String("QT_")) || key.startsWith(QLatin1String("XDG_"))
            || key.startsWith(QLatin1String("LC_")) || key == QLatin1String("LANGUAGE")
            || key == QLatin1String("WAYLAND_DISPLAY"))
            env.remove(key);
    }
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("LANG"), m_locale);
    env.insert(QStringLiteral("LC_ALL"), m_locale);
    // The launcher draws nothing with OpenGL. Without it, no Mesa driver is
    // loaded and unloaded at exit, leaving allocations that the sanitizer
    // build reports from a module it can no longer name.
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    // PATH names no lister of ours: the launcher finds the one beside it.
    return env;
}

// The tool's output, or nothing when it did not run to a successful end.
std::optional<QByteArray> TestEndToEnd::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(TestTimeouts::Scaled(toolTimeoutMs))
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<QByteArray> TestEndToEnd::xdotool(const QStringList &commands) const
{
    return run(QStringLiteral("xdotool"), commands);
}

QImage TestEndToEnd::screen() const
{
    return readXwd(m_screenDir.filePath(QStringLiteral("Xvfb_screen0")));
}

// Waits for a main window the display did not show before, painted: only
// then does it stand where it stays and take a click as a person's.
bool TestEndToEnd::startLauncher(const QString &program)
{
    const QStringList before = windows(productTitle);
    m_launcher = std::make_unique<QProcess>();
    m_launcher->setProcessEnvironment(environment());
    m_launcher->setProcessChannelMode(QProcess::MergedChannels);
    // A file, not our own output: stand-ins inherit it and may outlive us.
    m_launcher->setStandardOutputFile(artifactsDir() + QStringLiteral("/launcher.log"));
    m_launcher->start(QStringLiteral("unshare"), m_isolation + QStringList{program});
    m_mainWindow = waitForNewWindow(productTitle, before);
    if (m_mainWindow.isEmpty())
        return false;

    const QImage background = mainBackground();
    std::optional<QRect> frame;
    const bool painted = QTest::qWaitFor(
        [&] {
            frame = geometry(m_mainWindow);
            return frame && mismatches(screen(), frame->topLeft(), background, backgroundPoints).isEmpty();
        },
        TestTimeouts::Scaled(windowTimeoutMs));
    if (!painted) {
        qWarning().noquote() << "the main window" << m_mainWindow
                             << (frame ? "never showed its background" : "has no geometry");
        return false;
    }
    m_origin = frame->topLeft();
    return true;
}

std::optional<int> TestEndToEnd::windowCount() const
{
    const std::optional<QByteArray> tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    static const QRegularExpression count(QStringLiteral("(\\d+) child"));
    const QRegularExpressionMatch match = count.match(QString::fromUtf8(tree.value_or(QByteArray())));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// Shown windows whose name matches; none when the search itself fails.
QStringList TestEndToEnd::search(const QString &namePattern) const
{
    const std::optional<QByteArray> found = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
    return QString::fromLatin1(found.value_or(QByteArray())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TestEndToEnd::windows(const QString &title) const
{
    return search(exactNamePattern(title));
}

QStringList TestEndToEnd::visibleWindowNames() const
{
    QStringList names;
    for (const QString &window : search(QStringLiteral(".*")))
        names << QString::fromUtf8(xdotool({QStringLiteral("getwindowname"), window}).value_or(QByteArray()))
                     .trimmed();
    return names;
}

// A window of a client that has died can still be shown, and its id can
// come round again, so only one missing from before counts.
QString TestEndToEnd::waitForNewWindow(const QString &title, const QStringList &before) const
{
    QString found;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QStringList now = windows(title);
            const auto fresh = std::find_if(now.begin(), now.end(), [&before](const QString &window) {
                return !before.contains(window);
            });
            found = fresh == now.end() ? QString() : *fresh;
            return !found.isEmpty();
        },
        TestTimeouts::Scaled(windowTimeoutMs));
    return shown ? found : QString();
}

QString TestEndToEnd::clickForWindow(QPoint inWindow, const QString &title) const
{
    const QStringList before = windows(title);
    return click(inWindow) ? waitForNewWindow(title, before) : QString();
}

std::optional<QRect> TestEndToEnd::geometry(const QString &window) const
{
    const std::optional<QByteArray> shell =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QHash<QString, int> values;
    for (const QByteArray &line : shell.value_or(QByteArray()).split('\n')) {
        const int equals = line.indexOf('=');
        bool ok = false;
        const int value = line.mid(equals + 1).toInt(&ok);
        if (equals > 0 && ok)
            values.insert(QString::fromLatin1(line.left(equals)), value);
    }
    for (const char *key : {"X", "Y", "WIDTH", "HEIGHT"}) {
        if (!values.contains(QLatin1String(key)))
            return std::nullopt;
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// Keys go to the focus, which Qt hands a window only once it is mapped.
bool TestEndToEnd::waitForFocus(const QString &window) const
{
    return QTest::qWaitFor(
        [&] {
            const std::optional<QByteArray> focus = xdotool({QStringLiteral("getwindowfocus")});
            return focus && focus->trimmed() == window.toLatin1();
        },
        TestTimeouts::Scaled(windowTimeoutMs));
}

bool TestEndToEnd::click(QPoint inWindow) const
{
    const QPoint at = m_origin + inWindow;
    return bool(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
}

// The model programs this case's launcher started: they run from its HOME.
QList<RunningProcess> TestEndToEnd::standIns() const
{
    QList<RunningProcess> found;
    if (!m_home)
        return found;
    const QString prefix = m_home->path() + QLatin1Char('/');
    for (const RunningProcess &process : runningProcesses()) {
        if (process.arguments.first().startsWith(prefix))
            found.append(process);
    }
    return found;
}

QString TestEndToEnd::installedPath(int model) const
{
    return m_home->filePath(QStringLiteral("Documents/Brelm_APP/%1.exe").arg(models.at(model)));
}

// A folder at the program's path can be neither replaced nor started.
void TestEndToEnd::blockStart(int model) const
{
    QVERIFY(QDir().mkpath(installedPath(model)));
}

void TestEndToEnd::storeLanguage(int code) const
{
    QSettings settings(m_home->filePath(QStringLiteral(".config/OrvaneDSP系统 V1.00/Setting.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("Lang"), code);
}

void TestEndToEnd::mainWindow_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("launcher") << launcherProgram;
    QTest::newRow("twin over the stand-ins") << twinProgram;
}

void TestEndToEnd::mainWindow()
{
    QFETCH(QString, program);
    QVERIFY(startLauncher(program));
    const std::optional<QByteArray> name = xdotool({QStringLiteral("getwindowname"), m_mainWindow});
    QVERIFY(name);
    QCOMPARE(QString::fromUtf8(*name).trimmed(), productTitle);
    const std::optional<QRect> frame = geometry(m_mainWindow);
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(1000, 600));

    // flags, functions, decorations, input mode, status
    const QByteArray hints =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), m_mainWindow, QStringLiteral("_MOTIF_WM_HINTS")})
            .value_or(QByteArray());
    const QList<QByteArray> fields = hints.mid(hints.indexOf('=') + 1).split(',');
    QVERIFY2(fields.size() == 5, hints.constData());
    bool ok = false;
    const uint flags = fields.at(0).trimmed().toUInt(&ok, 16);
    QVERIFY2(ok && (flags & 0x2), hints.constData());
    QCOMPARE(fields.at(2).trimmed().toUInt(&ok, 16), 0u);
}

void TestEndToEnd::look()
{
    QVERIFY(startLauncher());
    const QImage background = mainBackground();
    const QImage button(QStringLiteral(LAUNCHER_RESOURCES_DIR "/Images/Btn_Normal.png"));
    QVERIFY(!background.isNull() && !button.isNull());
    // On the first button, clear of its text.
    const QVector<QPoint> buttonPoints = {{6, 28}, {87, 4}, {168, 28}, {87, 52}};

    QImage shot;
    QStringList wrong;
    const bool matched = QTest::qWaitFor(
        [&] {
            shot = screen().copy(QRect(m_origin, QSize(1000, 600)));
            wrong = mismatches(shot, QPoint(), background, backgroundPoints)
                    + mismatches(shot, modelButton(0).topLeft(), button, buttonPoints);
            return !shot.isNull() && wrong.isEmpty();
        },
        TestTimeouts::Scaled(windowTimeoutMs));
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(artifactsDir() + QStringLiteral("/main-window.png")));
    QVERIFY2(matched, qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestEndToEnd::pressInstallsAndStarts_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("first row, the model running outside") << 0;
    QTest::newRow("second row, blank in the name") << 6;
}

void TestEndToEnd::pressInstallsAndStarts()
{
    QFETCH(int, model);
    QVERIFY(startLauncher());
    QVERIFY(!clickForWindow(modelButton(model).center(), models.at(model)).isEmpty());

    const QList<RunningProcess> started = standIns();
    QCOMPARE(started.size(), 1);
    const QString path = installedPath(model);
    QCOMPARE(started.first().arguments, QStringList({path, path}));

    QCOMPARE(md5Of(path),
             md5Of(QStringLiteral(E2E_STANDIN_DIR "/") + models.at(model) + QStringLiteral(".exe")));
    // The mode bits alone: to root every file counts as writable.
    const QFileDevice::Permissions readAndRun = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions modeBits =
        readAndRun | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(path).permissions() & modeBits, readAndRun);
}

void TestEndToEnd::pressWhileRunning_data()
{
    QTest::addColumn<int>("second");
    QTest::newRow("same model") << 0;
    QTest::newRow("another model") << 5;
}

void TestEndToEnd::pressWhileRunning()
{
    QFETCH(int, second);
    QVERIFY(startLauncher());
    QVERIFY(!clickForWindow(modelButton(0).center(), models.at(0)).isEmpty());

    QVERIFY(!clickForWindow(modelButton(second).center(), QStringLiteral("提示")).isEmpty());
    QCOMPARE(standIns().size(), 1);
}

void TestEndToEnd::aboutOpensAndEscapeCloses()
{
    QVERIFY(startLauncher());
    const QString about = clickForWindow(aboutButton.center(), QStringLiteral("关于"));
    QVERIFY(!about.isEmpty());
    const std::optional<QRect> frame = geometry(about);
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(340, 220));

    QVERIFY(waitForFocus(about));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(windows(QStringLiteral("关于")).isEmpty(),
                             TestTimeouts::Scaled(windowTimeoutMs));
}

void TestEndToEnd::drag_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<bool>("moves");
    QTest::newRow("on the background") << QPoint(500, 200) << true;
    QTest::newRow("on a model button") << modelButton(1).center() << false;
}

void TestEndToEnd::drag()
{
    QFETCH(QPoint, start);
    QFETCH(bool, moves);
    // Should the button take the drag as a click, its box is all that shows.
    blockStart(1);
    QVERIFY(startLauncher());
    const QPoint offset(130, 90);
    const QPoint from = m_origin + start;
    const QPoint half = from + offset / 2;
    const QPoint to = from + offset;
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                     QString::number(half.x()), QString::number(half.y()), QStringLiteral("mousemove"),
                     QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                     QStringLiteral("1")}));

    // The launcher takes input in order, so the About box, opened where the
    // window should now stand, shows only once the drag is handled.
    const QPoint moved = moves ? offset : QPoint();
    QVERIFY(!clickForWindow(moved + aboutButton.center(), QStringLiteral("关于")).isEmpty());
    const std::optional<QRect> frame = geometry(m_mainWindow);
    QVERIFY(frame);
    QCOMPARE(frame->topLeft(), m_origin + moved);
}

void TestEndToEnd::closeButtonEnds()
{
    QVERIFY(startLauncher());
    QVERIFY(click(closeButton.center()));
    QVERIFY(m_launcher->waitForFinished(TestTimeouts::Scaled(windowTimeoutMs)));
    QCOMPARE(m_launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_launcher->exitCode(), 0);
}

void TestEndToEnd::failedStart_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("storedLanguage");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << chinese << 0 << QStringLiteral("错误");
    QTest::newRow("English stored") << english << 1 << QStringLiteral("Error");
    QTest::newRow("English stored, Chinese locale") << chinese << 1 << QStringLiteral("Error");
}

void TestEndToEnd::failedStart()
{
    QFETCH(QString, locale);
    QFETCH(int, storedLanguage);
    QFETCH(QString, title);
    if (storedLanguage)
        storeLanguage(storedLanguage);
    blockStart(2);
    m_locale = locale;
    QVERIFY(startLauncher());

    const QString box = clickForWindow(modelButton(2).center(), title);
    QVERIFY(!box.isEmpty());
    const std::optional<QByteArray> name = xdotool({QStringLiteral("getwindowname"), box});
    QVERIFY(name);
    QCOMPARE(QString::fromUtf8(*name).trimmed(), title);
    QVERIFY(standIns().isEmpty());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
