/*
 * Declares the launcher's frameless main window: title-bar, menu and model-button slots, the drag
 * state shared by the mouse handlers, and the members that carry a press's model and installed
 * path to the deferred start.
 */
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QTimer;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void on_QBtn_Close_clicked();
    void RefreshUI();
    void on_QBtn_mini_clicked();
    void Slot_APP_Btn_Clicked();
    void on_QBtn_about_clicked();
    void On_Open_Language_Dlg();
    void ShowAboutDlg();

private:
    void InitStyle();
    QString GetRunningModel();
    void RunDeferredStart();

    // Owned: deleted in the destructor.
    Ui::MainWindow *m_ui;
    bool m_dragging;
    QPoint m_dragOffset;
    // Parented to the window and started by each deferred start.
    QTimer *m_waitTimer;
    // Filled by the constructor at indices 0 to 6.
    QPushButton *m_modelButtons[7];
    // Set by each press and read 300 ms later by RunDeferredStart; a second press in between
    // replaces it.
    QString m_curModel;
    // Where the press installed the model's program, inside the Documents subfolder.
    QString m_exePath;
    // Whether the last press left m_exePath equal to the bundle's copy.
    bool m_exeIsCurrent;
    QMenu *m_optionMenu;
    QAction *m_aboutAction;
    QAction *m_langAction;
};

#endif // MAINWINDOW_H
