/*
 * Press stores, on a left press only, the cursor's global offset from the window's position; Move
 * keeps that offset while a button is held, so the window follows the cursor.
 */
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace WindowDrag {

void Press(QWidget *window, QMouseEvent *event, bool &dragging, QPoint &offset)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    offset = event->globalPos() - window->pos();
    event->accept();
}

void Move(QWidget *window, QMouseEvent *event, bool dragging, const QPoint &offset)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    window->move(event->globalPos() - offset);
    event->accept();
}

} // namespace WindowDrag
