#include "PopupLineEdit.h"

PopupLineEdit::PopupLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setCursor(Qt::PointingHandCursor);
}

PopupLineEdit::PopupLineEdit(KeepCursor, QWidget *parent)
    : QLineEdit(parent)
{
}

// Any button counts; the line edit's own release handling (selection
// clipboard, drag start) has no place in a button.
void PopupLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    emit clicked();
}

// Selecting a word would make the field look editable.
void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
}
