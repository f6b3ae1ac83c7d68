/*
 * Declares the frameless About dialog, whose mouse handlers keep the drag state and offset between
 * events. Its close-button slot is connected by name when the form is set up.
 */
#ifndef ABOUTDLG_H
#define ABOUTDLG_H

#include <QDialog>
#include <QPoint>

namespace Ui {
class AboutDlg;
}

class AboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget *parent = nullptr);
    ~AboutDlg() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void on_QB_CloseDlg_clicked();

private:
    void InitStyle();

    // Owned: deleted in the destructor.
    Ui::AboutDlg *m_ui;
    bool m_dragging;
    QPoint m_dragOffset;
};

#endif // ABOUTDLG_H
