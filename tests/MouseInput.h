#ifndef MOUSEINPUT_H
#define MOUSEINPUT_H

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// QTest's own mouse move does not tell widgets which buttons are held.
inline void sendMouseMove(QWidget *widget, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

#endif // MOUSEINPUT_H
