#ifndef POPUPLINEEDIT_H
#define POPUPLINEEDIT_H

#include <QLineEdit>

class QMouseEvent;

// A line edit that acts as a button: every mouse release reports a click,
// and double clicks select nothing.
class PopupLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Picks the constructor that keeps the line edit's own cursor; its value
    // is unused.
    struct KeepCursor
    {
    };

    explicit PopupLineEdit(QWidget *parent = nullptr);
    PopupLineEdit(KeepCursor, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

#endif // POPUPLINEEDIT_H
