/*
 * A frameless About dialog. The constructor builds the designer form, sets the window flags and
 * styles the labels and close button, putting g_versionText in as the version. Mouse press and
 * move pass the shared m_dragging and m_dragOffset to the WindowDrag helpers, release ends the
 * drag, and the close button closes the dialog.
 */
#include "AboutDlg.h"
#include "ui_aboutdlg.h"

#include "Globals.h"
#include "WindowDrag.h"

AboutDlg::AboutDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::AboutDlg)
    , m_dragOffset(0, 0)
{
    m_ui->setupUi(this);
    // Set before any mouse event can reach WindowDrag::Move, which reads it by reference.
    m_dragging = false;
    // No window type: without a parent this makes a plain frameless window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Must follow setupUi, since it styles widgets that setupUi creates.
    InitStyle();
}

AboutDlg::~AboutDlg()
{
    delete m_ui;
}

void AboutDlg::InitStyle()
{
    m_ui->QWidget_Title_Label->setStyleSheet(QStringLiteral("color:#000;font-size:12px;"));
    m_ui->QLabel_About_softwareTitle->setStyleSheet(QStringLiteral("color:#fff;"));
    m_ui->QLabel_About_softwareVersion->setStyleSheet(QStringLiteral("color:#fff;"));
    m_ui->QLabel_About_softwareVersion->setText(g_versionText);
    // The run of spaces only separates the two rules; it has no meaning in the sheet.
    setStyleSheet(QStringLiteral("#AboutDlg{background:url(:/Images/About_BG) no-repeat;}")
                  + QString(24, QLatin1Char(' '))
                  + QStringLiteral("*{font-family: 'Arial';font-size:12px;}"));
    m_ui->QLabel_About_copyright->setStyleSheet(QStringLiteral("color:#fff;"));
    m_ui->QB_CloseDlg->setStyleSheet(
        QStringLiteral("#QB_CloseDlg{background:url(:/Images/MsgCLose) no-repeat;border:none;}")
        + QString(36, QLatin1Char(' '))
        + QStringLiteral("#QB_CloseDlg:hover{background:url(:/Images/MsgCLose_H) no-repeat;}"));
}

void AboutDlg::mousePressEvent(QMouseEvent *event)
{
    WindowDrag::Press(this, event, m_dragging, m_dragOffset);
}

void AboutDlg::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag whatever the button; the event itself is not needed.
    m_dragging = false;
}

void AboutDlg::mouseMoveEvent(QMouseEvent *event)
{
    WindowDrag::Move(this, event, m_dragging, m_dragOffset);
}

void AboutDlg::on_QB_CloseDlg_clicked()
{
    // For a dialog opened with exec, closing it ends exec in the caller.
    close();
}
