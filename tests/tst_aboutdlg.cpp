// The About dialog: how the main window opens it, its look and texts, how it
// closes and how it is dragged.
#include "AboutDlg.h"
#include "Globals.h"
#include "MainWindow.h"
#include "MouseInput.h"
#include "SetLanguage.h"
#include "TestHome.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// Each test gets a new, shown MainWindow from init and loses it in cleanup; tests that need no
// main window build an AboutDlg of their own.
class TestAboutDlg : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        UseTemporaryHome();
    }

private slots:
    void init();
    void cleanup();
    void opensModalFromTheMainWindow();
    void blocksTheMainWindow();
    void opensAfreshEachTime();
    void texts_data();
    void texts();
    void look();
    void closing_data();
    void closing();
    void drag_data();
    void drag();

private:
    // Runs check on the dialog that a click on the About button opens, then
    // closes it; returns once the click has returned.
    void withOpenedDialog(const std::function<void(AboutDlg *)> &check);

    std::unique_ptr<MainWindow> m_window;
};

void TestAboutDlg::init()
{
    // The same language setting is applied before each window is built and again in cleanup, so a
    // texts row leaves no other language behind.
    SetLanguage::GetInstance()->ChangeLanguage(0);
    m_window = std::make_unique<MainWindow>(nullptr);
    m_window->show();
    // Waits until the window is on screen before any test clicks it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestAboutDlg::cleanup()
{
    m_window.reset();
    SetLanguage::GetInstance()->ChangeLanguage(0);
}

void TestAboutDlg::withOpenedDialog(const std::function<void(AboutDlg *)> &check)
{
    bool checked = false;
    // The zero timer runs at the next turn of an event loop; when the click opens the dialog in
    // its own modal loop, that turn comes while the click is still in progress, so checked is set
    // before QVERIFY2 reads it.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<AboutDlg *>(QApplication::activeModalWidget());
        if (dialog) {
            check(dialog);
            // Closing ends the dialog's loop, which lets the click return.
            dialog->close();
        }
        checked = dialog != nullptr;
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("QBtn_about")), Qt::LeftButton);
    QVERIFY2(checked, "no modal About dialog opened");
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAboutDlg::opensModalFromTheMainWindow()
{
    withOpenedDialog([](AboutDlg *dialog) {
        QVERIFY(dialog->isVisible());
        // The dialog has no parent and is as large as its 340 by 220 background image.
        QVERIFY(!dialog->parent());
        QCOMPARE(dialog->size(), QSize(340, 220));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(int(dialog->windowFlags()),
                 int(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                     | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    });
}

void TestAboutDlg::blocksTheMainWindow()
{
    QWidget *minimise = m_window->findChild<QWidget *>(QStringLiteral("QBtn_mini"));
    const QPoint onMinimise = minimise->mapTo(m_window.get(), minimise->rect().center());
    withOpenedDialog([&](AboutDlg *) {
        // Through the window system, as real input arrives.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, onMinimise);
        QVERIFY(!m_window->isMinimized());
    });
    // Checked again after the dialog closes, so a click held back until then would also fail the
    // test.
    QVERIFY(!m_window->isMinimized());
}

void TestAboutDlg::opensAfreshEachTime()
{
    QPoint firstPlace;
    // The first dialog is moved 40 pixels right and down; the second must appear at the first's
    // opening place, not the moved one.
    withOpenedDialog([&](AboutDlg *dialog) {
        firstPlace = dialog->pos();
        dialog->move(firstPlace + QPoint(40, 40));
    });
    withOpenedDialog([&](AboutDlg *dialog) { QCOMPARE(dialog->pos(), firstPlace); });
}

void TestAboutDlg::texts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("versionTitle");

    QTest::newRow("Chinese") << 2 << "关于"
                             << "软件版本：";
    QTest::newRow("English") << 1 << "About"
                             << "SoftWare Version:";
}

void TestAboutDlg::texts()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, versionTitle);

    // Set before the dialog is built, so the dialog is built under the row's language.
    SetLanguage::GetInstance()->ChangeLanguage(language);
    AboutDlg dialog(nullptr);
    auto text = [&](const char *name) {
        return dialog.findChild<QLabel *>(QLatin1String(name))->text();
    };
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(text("QWidget_Title_Label"), title);
    QCOMPARE(text("QLabel_About_softwareTitle"), versionTitle);
    QCOMPARE(text("QLabel_About_softwareVersion"), QStringLiteral("V1.00"));
    QVERIFY(text("QLabel_About_copyright").contains(QStringLiteral("2026")));
    // The close button shows its image only, with no text.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("QB_CloseDlg"))->text(), QString());
}

void TestAboutDlg::look()
{
    AboutDlg dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutDlg"));
    // Compared as exact strings, so the run of spaces between the two rules must match as well.
    QCOMPARE(dialog.styleSheet(), QStringLiteral("#AboutDlg{background:url(:/Images/About_BG) no-repeat;}")
                                      + QString(24, QLatin1Char(' '))
                                      + QStringLiteral("*{font-family: 'Arial';font-size:12px;}"));
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("QB_CloseDlg"));
    // The 16-pixel button spans x 315 to 330, 9 pixels short of the dialog's right edge at 339,
    // and y 4 to 19.
    QCOMPARE(close->geometry(), QRect(315, 4, 16, 16));
    QCOMPARE(close->styleSheet(),
             QStringLiteral("#QB_CloseDlg{background:url(:/Images/MsgCLose) no-repeat;border:none;}")
                 + QString(36, QLatin1Char(' '))
                 + QStringLiteral("#QB_CloseDlg:hover{background:url(:/Images/MsgCLose_H) no-repeat;}"));
    for (QWidget *child : dialog.findChildren<QWidget *>())
        QCOMPARE(child->cursor().shape(), child == close ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("QLabel_About_copyright"))->alignment(),
             Qt::AlignCenter);

    // The background image fills the dialog from its top-left corner.
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    const QImage background(QStringLiteral(":/Images/About_BG.png"));
    // (339, 219) is the dialog's bottom-right pixel; matching the image pixel at the same
    // coordinates at each point shows the image drawn unscaled from (0, 0).
    for (const QPoint point : {QPoint(250, 5), QPoint(5, 100), QPoint(339, 219), QPoint(300, 60)})
        QCOMPARE(shot.pixelColor(point).rgb(), background.pixelColor(point).rgb());
}

void TestAboutDlg::closing_data()
{
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TestAboutDlg::closing()
{
    QFETCH(bool, byEscape);

    AboutDlg dialog(nullptr);
    // Queued before exec, so it runs inside the dialog's own loop.
    QTimer::singleShot(0, &dialog, [&] {
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("QB_CloseDlg")), Qt::LeftButton);
    });
    // If neither way closes the dialog, done(42) ends exec after 5 s with 42, failing the
    // comparison instead of hanging.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(42); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestAboutDlg::drag_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");

    // An empty target means the dialog itself.
    QTest::newRow("left on the background") << "" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the title") << "QWidget_Title_Label" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the version") << "QLabel_About_softwareVersion" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the copyright") << "QLabel_About_copyright" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the close button") << "QB_CloseDlg" << int(Qt::LeftButton) << false;
    QTest::newRow("right on the background") << "" << int(Qt::RightButton) << false;
}

void TestAboutDlg::drag()
{
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(bool, moves);

    AboutDlg dialog(nullptr);
    dialog.show();
    dialog.move(200, 200);
    QWidget *widget = target.isEmpty() ? &dialog : dialog.findChild<QWidget *>(target);
    // The dialog is grabbed at (150, 100) of its own area, a child at (2, 2) of its own.
    const QPoint grab = target.isEmpty() ? QPoint(150, 100) : QPoint(2, 2);
    const QPoint to = grab + QPoint(-25, 35);
    QTest::mousePress(widget, Qt::MouseButton(button), Qt::NoModifier, grab);
    sendMouseMove(widget, to, Qt::MouseButton(button));
    // A move of (-25, 35) from (200, 200) puts the dialog at (175, 235); without a drag it stays
    // where it was placed.
    QCOMPARE(dialog.pos(), moves ? QPoint(175, 235) : QPoint(200, 200));
    QTest::mouseRelease(widget, Qt::MouseButton(button), Qt::NoModifier, to);
}

// QTEST_MAIN calls initMain before creating the application, then runs each test slot between init
// and cleanup.
QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
