#include "pointer/MenuOrigin.h"

#include <algorithm>

QPoint menuOrigin(std::optional<QPoint> pointer, const QRect& area, const QSize& menu) {
    QRect frame(QPoint(), menu);
    if (pointer)
        frame.moveTopLeft(*pointer);
    else
        frame.moveCenter(area.center());
    // A menu that does not fit below or right of the pointer opens above or left of it.
    if (frame.right() > area.right())
        frame.moveRight(pointer ? std::max(pointer->x(), area.left() + menu.width()) - 1
                                : area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(pointer ? std::max(pointer->y(), area.top() + menu.height()) - 1
                                 : area.bottom());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame.topLeft();
}
