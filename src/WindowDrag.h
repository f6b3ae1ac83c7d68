#ifndef WINDOWDRAG_H
#define WINDOWDRAG_H

#include <QPoint>

class QMouseEvent;
class QWidget;

// The drag rule that both frameless windows share. Each window keeps its own
// drag state and forwards its mouse handlers here.
namespace WindowDrag {

void Press(QWidget *window, QMouseEvent *event, bool &dragging, QPoint &offset);
void Move(QWidget *window, QMouseEvent *event, bool dragging, const QPoint &offset);

} // namespace WindowDrag

#endif // WINDOWDRAG_H
