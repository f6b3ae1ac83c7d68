// The main window as built: its form, model buttons, look, texts, dragging,
// close, minimise and the language toggle.
#include "Globals.h"
#include "MainWindow.h"
#include "MouseInput.h"
#include "SetLanguage.h"
#include "TestHome.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object and before any test function
    // runs, so the temporary home is already in place.
    static void initMain()
    {
        UseTemporaryHome();
    }

private slots:
    void init();
    void cleanup();
    void window();
    void formWidgets_data();
    void formWidgets();
    void modelButtons();
    void styleSheets();
    void optionsMenu();
    void texts_data();
    void texts();
    void languageToggle_data();
    void languageToggle();
    void drag_data();
    void drag();
    void dragEndsOnAnyRelease();
    void dragNeedsAHeldButton();
    void closeEndsEventLoopWithZero();
    void minimise();
    void waitTimerHidesLabel();

private:
    // Searches by object name at any depth below the window. On a miss, qFatal aborts the whole
    // run instead of returning null, so callers use the result without checking it.
    template <typename T> T *child(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QList<QPushButton *> modelButtonList() const;
    QAction *action(int index) const;

    std::unique_ptr<MainWindow> m_window;
};

// Each test starts from the same state: SetLanguage at 0, g_langCode at 2, no settings file, and a
// new window shown at (100, 100). These are reset before the window is constructed, so anything
// the constructor reads from them is the reset state.
void TestMainWindow::init()
{
    SetLanguage::GetInstance()->ChangeLanguage(0);
    g_langCode = 2;
    // The file itself is deleted, so languageToggle reads back only what the toggle wrote during
    // that test.
    QFile::remove(QSettings(g_settingsOrg, g_settingsApp).fileName());
    m_window = std::make_unique<MainWindow>(nullptr);
    m_window->show();
    // The fixed position gives the drag tests a known start, and waiting for exposure makes sure
    // mouse events reach a mapped window.
    m_window->move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // Destroys the window after every test, so widget state such as a minimised window or a moved
    // position cannot carry over.
    m_window.reset();
}

// Only direct children of the window are scanned, in children() order. The close, minimise and
// about buttons live under centralWidget, so they are left out and only the model buttons remain.
QList<QPushButton *> TestMainWindow::modelButtonList() const
{
    QList<QPushButton *> buttons;
    for (QObject *object : m_window->children()) {
        if (auto *button = qobject_cast<QPushButton *>(object))
            buttons.append(button);
    }
    return buttons;
}

QAction *TestMainWindow::action(int index) const
{
    // Uses the first QMenu found. Index 0 is the language toggle that languageToggle triggers.
    return m_window->findChild<QMenu *>()->actions().at(index);
}

void TestMainWindow::window()
{
    // The flags are compared as a whole int, so an extra or missing flag fails the test, not just
    // a missing one.
    QCOMPARE(int(m_window->windowFlags()),
             int(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                 | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("OrvaneDSP系统"));
    QCOMPARE(m_window->size(), QSize(1000, 600));
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QVERIFY(!m_window->parentWidget());
    QVERIFY(!child<QLabel>("label_waiting")->isVisible());
    QCOMPARE(m_window->centralWidget(), child<QWidget>("centralWidget"));
}

void TestMainWindow::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("pointingHand");

    QTest::newRow("close") << "QBtn_Close" << QRect(965, 5, 28, 28) << true;
    QTest::newRow("wait label") << "label_waiting" << QRect(340, 370, 321, 31) << false;
    QTest::newRow("minimise") << "QBtn_mini" << QRect(930, 5, 28, 28) << true;
    QTest::newRow("about") << "QBtn_about" << QRect(10, 10, 25, 17) << true;
    QTest::newRow("prompt") << "label_selectMAC" << QRect(380, 300, 231, 51) << false;
    QTest::newRow("English prompt") << "label_EN_SelectModel" << QRect(330, 340, 331, 31) << false;
}

void TestMainWindow::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, pointingHand);

    QWidget *widget = child<QWidget>(qPrintable(name));
    QCOMPARE(widget->parentWidget(), m_window->centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    // Each row fixes the cursor shape, so a widget without a pointing hand must keep the plain
    // arrow.
    QCOMPARE(widget->cursor().shape(), pointingHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QVERIFY(widget->toolTip().isEmpty());
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    if (auto *button = qobject_cast<QPushButton *>(widget))
        QVERIFY(button->text().isEmpty());
}

void TestMainWindow::modelButtons()
{
    const QList<QPushButton *> buttons = modelButtonList();
    QCOMPARE(buttons.size(), 7);
    const QList<QWidget *> stacked = m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < 7; ++i) {
        QPushButton *button = buttons.at(i);
        QCOMPARE(button->text(), g_modelList.at(i));
        // The buttons sit four to a row, 240 px apart. For example, i = 5 gives x = 49 + 240 * 1 =
        // 289 and y = 489, the second row, which holds three buttons.
        QCOMPARE(button->geometry(), QRect(49 + 240 * (i % 4), i < 4 ? 409 : 489, 174, 56));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button->isVisible());
        QVERIFY(button->objectName().isEmpty());
        // Only the length of the style sheet is pinned, not its content.
        QCOMPARE(button->styleSheet().size(), 232);
        // The direct-child list follows stacking order, so a later index means the button is above
        // the central widget. childAt at the button's centre then confirms that nothing covers it.
        QVERIFY(stacked.indexOf(button) > stacked.indexOf(m_window->centralWidget()));
        QCOMPARE(m_window->childAt(button->geometry().center()), button);
    }
    QCOMPARE(g_modelList.last(), QStringLiteral("Brelm VX-Q1390C"));
}

void TestMainWindow::styleSheets()
{
    QCOMPARE(child<QWidget>("label_selectMAC")->styleSheet(),
             QStringLiteral("color:#fff;font-size:22px;font-weight:200;"));
    QCOMPARE(child<QWidget>("label_EN_SelectModel")->styleSheet(),
             QStringLiteral("color:#fff;font-size:16px;font-family:'Arial'"));
    QVERIFY(child<QWidget>("label_waiting")->styleSheet().isEmpty());
    QVERIFY(m_window->centralWidget()->styleSheet().isEmpty());
    const QString sheet = m_window->styleSheet();
    QVERIFY(sheet.startsWith(QStringLiteral("#MainWindow{background:url(:/Images/Corvi_Main) no-repeat;}")));
    QVERIFY(sheet.endsWith(QStringLiteral("QLabel#label_waiting{color:#f00;font-size:12px;}")));

    // A second run leaves the look as it was.
    const QString before = modelButtonList().first()->styleSheet() + sheet;
    // The call goes through the meta-object by name, which works only if RefreshUI is a slot or
    // invokable.
    QMetaObject::invokeMethod(m_window.get(), "RefreshUI");
    QCOMPARE(modelButtonList().first()->styleSheet() + m_window->styleSheet(), before);
}

void TestMainWindow::optionsMenu()
{
    QMenu *menu = m_window->findChild<QMenu *>();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(!menu->isVisible());
    QCOMPARE(m_window->contextMenuPolicy(), Qt::DefaultContextMenu);
}

void TestMainWindow::texts_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected");

    // The list order matches shown(): action 0, action 1, the wait label, then the two prompts.
    // Both prompts keep the same text in either language.
    QTest::newRow("Chinese") << false
                             << QStringList{"English", "关于", "请稍后...", "请选择机型",
                                            "Please select model"};
    QTest::newRow("English") << true
                             << QStringList{"中文", "About", "Please wait...", "请选择机型",
                                            "Please select model"};
}

void TestMainWindow::texts()
{
    QFETCH(bool, english);
    QFETCH(QStringList, expected);

    auto shown = [this] {
        return QStringList{action(0)->text(), action(1)->text(), child<QLabel>("label_waiting")->text(),
                           child<QLabel>("label_selectMAC")->text(),
                           child<QLabel>("label_EN_SelectModel")->text()};
    };
    // A window refreshed into the language, and one built in it.
    if (english) {
        // The language change refreshes the open window, which leaves its title empty. A window
        // then built while English is active must show the same texts and carry g_productTitle.
        SetLanguage::GetInstance()->ChangeLanguage(1);
        QCOMPARE(shown(), expected);
        QVERIFY(m_window->windowTitle().isEmpty());
        // The old window is destroyed by the reset, and the new one is never shown. The final
        // checks read only its texts and title.
        m_window = std::make_unique<MainWindow>(nullptr);
    }
    QCOMPARE(shown(), expected);
    QCOMPARE(m_window->windowTitle(), g_productTitle);
}

void TestMainWindow::languageToggle_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // Only code 2 toggles to 1, and every other code, including 0 and 7, goes to 2. The new code
    // is also stored under g_langKey in the settings.
    QTest::newRow("Chinese to English") << 2 << 1;
    QTest::newRow("English to Chinese") << 1 << 2;
    QTest::newRow("nothing to Chinese") << 0 << 2;
    QTest::newRow("other to Chinese") << 7 << 2;
}

void TestMainWindow::languageToggle()
{
    QFETCH(int, before);
    QFETCH(int, after);

    // The code is set directly, without a refresh, so only the action's handler decides the
    // outcome.
    g_langCode = before;
    action(0)->trigger();

    QCOMPARE(g_langCode, after);
    QCOMPARE(QSettings(g_settingsOrg, g_settingsApp).value(g_langKey).toInt(), after);
    QCOMPARE(child<QLabel>("label_waiting")->text(),
             after == 1 ? QStringLiteral("Please wait...") : QStringLiteral("请稍后..."));
    QCOMPARE(action(0)->text(), after == 1 ? QStringLiteral("中文") : QStringLiteral("English"));
}

void TestMainWindow::drag_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");

    QTest::newRow("left on the background") << "centralWidget" << int(Qt::LeftButton) << true;
    QTest::newRow("left on a label") << "label_selectMAC" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the close button") << "QBtn_Close" << int(Qt::LeftButton) << false;
    QTest::newRow("left on the about button") << "QBtn_about" << int(Qt::LeftButton) << false;
    // An empty target selects the first model button, which has no object name to look up.
    QTest::newRow("left on a model button") << "" << int(Qt::LeftButton) << false;
    QTest::newRow("right on the background") << "centralWidget" << int(Qt::RightButton) << false;
    QTest::newRow("middle on a label") << "label_selectMAC" << int(Qt::MiddleButton) << false;
}

void TestMainWindow::drag()
{
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(bool, moves);

    QWidget *widget = target.isEmpty() ? modelButtonList().first() : child<QWidget>(qPrintable(target));
    // A point of the widget that no other widget covers.
    const QPoint grab = target == QLatin1String("centralWidget") ? QPoint(500, 200) : QPoint(3, 3);
    const QPoint start = m_window->pos();
    QTest::mousePress(widget, Qt::MouseButton(button), Qt::NoModifier, grab);
    sendMouseMove(widget, grab + QPoint(30, -20), Qt::MouseButton(button));
    // A drag must move the window by exactly the pointer offset, (30, -20). Any other button, or a
    // press on a button widget, leaves the window in place.
    QCOMPARE(m_window->pos(), moves ? start + QPoint(30, -20) : start);
    // The release comes after the check, so the drag ends before cleanup destroys the window.
    QTest::mouseRelease(widget, Qt::MouseButton(button), Qt::NoModifier, grab + QPoint(30, -20));
}

void TestMainWindow::dragEndsOnAnyRelease()
{
    QWidget *background = m_window->centralWidget();
    const QPoint start = m_window->pos();
    QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
    // A second button during the drag changes nothing...
    QTest::mousePress(background, Qt::RightButton, Qt::NoModifier, QPoint(500, 200));
    // The move reports both buttons as held, and the window still follows by 10 px.
    sendMouseMove(background, QPoint(510, 200), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(m_window->pos(), start + QPoint(10, 0));
    // ...but its release ends the drag while the left one is still held.
    QTest::mouseRelease(background, Qt::RightButton, Qt::NoModifier, QPoint(510, 200));
    // The left button is still held, yet the window stays at +10, which shows that releasing the
    // right button ended the drag.
    sendMouseMove(background, QPoint(540, 200), Qt::LeftButton);
    QCOMPARE(m_window->pos(), start + QPoint(10, 0));
    QTest::mouseRelease(background, Qt::LeftButton, Qt::NoModifier, QPoint(540, 200));
}

void TestMainWindow::dragNeedsAHeldButton()
{
    QWidget *background = m_window->centralWidget();
    const QPoint start = m_window->pos();
    QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
    // A move that reports no held button must not move the window, even right after a left press.
    sendMouseMove(background, QPoint(540, 200), Qt::NoButton);
    QCOMPARE(m_window->pos(), start);
    QTest::mouseRelease(background, Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
}

void TestMainWindow::closeEndsEventLoopWithZero()
{
    // The click is queued for 0 ms so it runs inside exec. The 5000 ms timer exits with 99, so a
    // close that never ends the loop fails the comparison instead of hanging the run.
    QTimer::singleShot(0, this,
                       [this] { QTest::mouseClick(child<QPushButton>("QBtn_Close"), Qt::LeftButton); });
    QTimer::singleShot(5000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Close must end the event loop with 0 while leaving the window visible, not merely hide it.
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::minimise()
{
    QTest::mouseClick(child<QPushButton>("QBtn_mini"), Qt::LeftButton);
    QVERIFY(m_window->isMinimized());
    // Minimising must not change the window's 1000 x 600 size.
    QCOMPARE(m_window->size(), QSize(1000, 600));
}

void TestMainWindow::waitTimerHidesLabel()
{
    // Takes the first QTimer child. Until something starts it, it must be idle with interval 0.
    QTimer *timer = m_window->findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 0);
    QLabel *label = child<QLabel>("label_waiting");
    label->show();
    timer->start(10);
    // QTRY_VERIFY polls for up to five seconds. After the 10 ms timeout the label must be hidden
    // and the timer stopped.
    QTRY_VERIFY(!label->isVisible());
    QVERIFY(!timer->isActive());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
