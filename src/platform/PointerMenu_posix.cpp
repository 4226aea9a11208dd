#include "platform/PointerMenu.h"

#include <QCursor>
#include <QMenu>

void execAtPointer(QMenu& menu) {
    menu.exec(QCursor::pos());
}
