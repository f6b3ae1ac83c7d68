/*
 * The launcher's main window. The constructor builds the frameless window, an options menu for
 * language and About, and seven model buttons labelled from g_modelList. A press shows the waiting
 * label and installs that model's program from the bundle into a Documents subfolder through
 * PayloadInstaller. 300 ms later RunDeferredStart searches a process listing for any model already
 * running, then starts the copy detached. m_exeIsCurrent carries the install result from the press
 * to that start. A language change goes through SetLanguage, whose signal restyles and
 * retranslates the window.
 */
#include "MainWindow.h"
#include "ui_mainwindow.h"

#include "AboutDlg.h"
#include "Globals.h"
#include "ListingSearch.h"
#include "PayloadInstaller.h"
#include "Platform.h"
#include "SetLanguage.h"
#include "WindowDrag.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Built once and shared by all seven buttons. The run of spaces only separates the two rules.
const QString &modelButtonStyleSheet()
{
    static const QString sheet =
        QStringLiteral("QPushButton{background:url(:/Images/Btn_Normal) no-repeat;font-size:18px;"
                       "color:#fff;border:none;font-weight:bold;}")
        + QString(43, QLatin1Char(' '))
        + QStringLiteral("QPushButton:hover{background:url(:/Images/Btn_Focus) no-repeat;color:#fff;}");
    return sheet;
}

QRect modelButtonGeometry(int index)
{
    // Four buttons per row, each 174 × 56. Index 0 gives (49, 409), 3 gives (769, 409), 4 gives
    // (49, 489) and 6 gives (529, 489).
    return QRect(49 + 240 * (index % 4), index < 4 ? 409 : 489, 174, 56);
}

// Searches the output as it arrives until the lister ends or 5000 ms have
// passed, so that memory stays bounded whatever it writes.
void readListing(QProcess &process, ListingSearch &search)
{
    // One deadline serves every wait below, so the whole read takes at most 5000 ms.
    const QDeadlineTimer deadline(5000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(deadline.remainingTime()))) {
            // Output closed, or nothing more before the deadline.
            process.waitForFinished(int(deadline.remainingTime()));
            break;
        }
        search.Feed(process.readAllStandardOutput());
    }
    // Takes output that arrived after the last read or as the lister ended. An empty read leaves
    // the search unchanged.
    search.Feed(process.readAllStandardOutput());
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_dragOffset(0, 0)
    , m_waitTimer(nullptr)
    , m_modelButtons{}
    , m_exeIsCurrent(false)
    , m_optionMenu(nullptr)
    , m_aboutAction(nullptr)
    , m_langAction(nullptr)
{
    m_ui->setupUi(this);
    m_dragging = false;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowTitle(g_productTitle);

    m_optionMenu = new QMenu(this);
    m_langAction = new QAction(this);
    m_optionMenu->addAction(m_langAction);
    m_aboutAction = new QAction(this);
    m_optionMenu->addAction(m_aboutAction);
    // String-based connections are checked only at run time; a misspelled slot just fails to
    // connect.
    connect(m_langAction, SIGNAL(triggered()), this, SLOT(On_Open_Language_Dlg()), Qt::AutoConnection);
    connect(m_aboutAction, SIGNAL(triggered()), this, SLOT(ShowAboutDlg()), Qt::AutoConnection);

    // Must follow the creation of both actions, since it sets their texts.
    InitStyle();
    m_ui->label_waiting->hide();

    // The button text is the model name that Slot_APP_Btn_Clicked reads back to pick the program.
    // It therefore has to match the bundle's file name. This needs at least seven entries in
    // g_modelList.
    for (int i = 0; i < 7; ++i) {
        QPushButton *button = new QPushButton(this);
        m_modelButtons[i] = button;
        button->setGeometry(modelButtonGeometry(i));
        button->setText(g_modelList.at(i));
        button->setCursor(Qt::PointingHandCursor);
        button->show();
        button->setStyleSheet(modelButtonStyleSheet());
        connect(button, SIGNAL(clicked()), this, SLOT(Slot_APP_Btn_Clicked()), Qt::AutoConnection);
    }

    connect(SetLanguage::GetInstance(), &SetLanguage::LanguageChaned, this, &MainWindow::RefreshUI,
            Qt::AutoConnection);

    m_waitTimer = new QTimer(this);
    connect(
        m_waitTimer, &QTimer::timeout, this,
        [this] {
            m_waitTimer->stop();
            m_ui->label_waiting->hide();
        },
        Qt::AutoConnection);
}

MainWindow::~MainWindow()
{
    delete m_ui;
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    WindowDrag::Press(this, event, m_dragging, m_dragOffset);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    WindowDrag::Move(this, event, m_dragging, m_dragOffset);
}

void MainWindow::on_QBtn_Close_clicked()
{
    // Ends the event loop with code 0 rather than only closing this window.
    QCoreApplication::exit(0);
}

void MainWindow::on_QBtn_mini_clicked()
{
    showMinimized();
}

void MainWindow::On_Open_Language_Dlg()
{
    SetLanguage *switcher = SetLanguage::GetInstance();
    // Toggles the language: 2 becomes 1, and any other value, 0 included, becomes 2. The choice is
    // then stored under g_langKey.
    g_langCode = g_langCode == 2 ? 1 : 2;
    switcher->ChangeLanguage(g_langCode);

    QSettings settings(g_settingsOrg, g_settingsApp, nullptr);
    settings.setValue(g_langKey, g_langCode);
}

void MainWindow::InitStyle()
{
    // Evaluated again from RefreshUI, so the menu texts follow the newly loaded translation.
    m_langAction->setText(tr("English"));
    m_aboutAction->setText(tr("关于"));

    // Also styles the drop-down lists of every combo box in the window.
    setStyleSheet(QStringLiteral(
        "#MainWindow{background:url(:/Images/Corvi_Main) no-repeat;}"
        "    QWidget:focus{outline: none;}"
        "    *{font-family: 'Microsoft YaHei','Arial';}"
        "    QComboBox QAbstractItemView {  background-color: #262626;"
        "  /* 设置整个菜单区域的背景色*/  border: 1px solid #5f5f61;"
        "  /*整个菜单区域的边框粗细、样式、颜色*/  outline: none;  }"
        "    QComboBox QAbstractItemView::item {  height: 40px;  color: #fefefe;  }"
        "    QComboBox QAbstractItemView::item:selected {  background: #ff0000;  color: #fff;  }"
        "    QLabel#label_waiting{color:#f00;font-size:12px;}"));

    m_ui->label_selectMAC->setStyleSheet(QStringLiteral("color:#fff;font-size:22px;font-weight:200;"));
    m_ui->label_EN_SelectModel->setStyleSheet(
        QStringLiteral("color:#fff;font-size:16px;font-family:'Arial'"));
    m_ui->QBtn_about->setStyleSheet(
        QStringLiteral("#QBtn_about{background:url(:/Images/OptionMenu_Normal) no-repeat;border:none;}"
                       "    #QBtn_about:hover{background:url(:/Images/OptionMenu_Normal) no-repeat;}"));
    m_ui->QBtn_mini->setStyleSheet(
        QStringLiteral("#QBtn_mini{background:url(:/Images/Min_Normal) no-repeat;border:none;}"
                       "    #QBtn_mini:hover{background:url(:/Images/Min_Focus) no-repeat;}"));
    m_ui->QBtn_Close->setStyleSheet(
        QStringLiteral("#QBtn_Close{background:url(:/Images/Close_Normal) no-repeat;border:none;}"
                       "    #QBtn_Close:hover{background:url(:/Images/Close_Focus) no-repeat;}"));
}

void MainWindow::RefreshUI()
{
    InitStyle();
    // retranslateUi resets the form's texts. InitStyle resets the menu actions, which the form
    // does not hold.
    m_ui->retranslateUi(this);
}

void MainWindow::on_QBtn_about_clicked()
{
    // Parentless and modal: exec runs a nested event loop, and the dialog is destroyed when this
    // returns.
    AboutDlg dialog(nullptr);
    dialog.exec();
}

void MainWindow::ShowAboutDlg()
{
    AboutDlg dialog(nullptr);
    dialog.exec();
}

void MainWindow::Slot_APP_Btn_Clicked()
{
    // Null when the slot is called other than through a button's signal; nothing happens then.
    QPushButton *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;

    // Shown before the install. RunDeferredStart or the wait timer hides it.
    m_ui->label_waiting->show();
    m_curModel = button->text();

    const QString folderPath =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Brelm_APP/");
    QDir dir{QString()};
    if (!dir.exists(folderPath)) {
        // A failure is only logged; the install below then fails and the start reports an error.
        const bool made = dir.mkpath(folderPath);
        qDebug() << "新建目录是否成功" << made;
    }

    // For "Tarvo-M210" this gives <Documents>/Brelm_APP/Tarvo-M210.exe, with
    // ":/exe/Tarvo-M210.exe" as the bundle entry.
    m_exePath = folderPath + m_curModel + QStringLiteral(".exe");
    const QString resourcePath = QStringLiteral(":/exe/") + m_curModel + QStringLiteral(".exe");
    m_exeIsCurrent = PayloadInstaller::Install(resourcePath, m_exePath);

    // Returns to the event loop first, so the waiting label can be painted before the blocking
    // listing. The start reads m_curModel and m_exePath as they stand 300 ms later.
    QTimer::singleShot(300, this, [this] { RunDeferredStart(); });
}

QString MainWindow::GetRunningModel()
{
    // Runs the platform's process lister without arguments and searches its output for
    // "<model>.exe". It returns the first model in g_modelList order whose name occurs anywhere in
    // that output. If the lister fails to start, the read loop is skipped and the result is empty.
    QProcess process(nullptr);
    QStringList fileNames;
    for (const QString &model : g_modelList)
        fileNames.append(model + QStringLiteral(".exe"));

    // Never read, a chatty standard error would only pile up in memory.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(Platform::TasklistProgram(), QStringList(), QIODevice::ReadWrite);
    ListingSearch search(fileNames);
    readListing(process, search);

    const int found = search.FirstFound();
    // The file names were built in g_modelList order, so the found index maps straight back to the
    // model.
    const QString running = found < 0 ? QString() : g_modelList.at(found);
    // Kills a lister still running after the deadline.
    process.close();
    return running;
}

void MainWindow::RunDeferredStart()
{
    // Started before the listing, which can block for up to 5 s. Its timeout can run once an event
    // loop turns again, for instance inside the message box below, and it then hides the label.
    m_waitTimer->start(3000);
    const QString running = GetRunningModel();
    // Any running model blocks the start, not only the one pressed.
    if (running != QString()) {
        // The program is started with its own path as its single argument.
        QMessageBox::about(this, tr("提示"), running + QLatin1Char(' ') + tr("已经运行！请关闭后再运行"));
    } else if (!m_exeIsCurrent || !QProcess::startDetached(m_exePath, QStringList{m_exePath})) {
        // Only a copy that matched the bundle or was freshly copied is started.
        QMessageBox::about(this, tr("错误"), m_curModel + QLatin1Char(' ') + tr("运行失败"));
    }
    m_ui->label_waiting->hide();
}
