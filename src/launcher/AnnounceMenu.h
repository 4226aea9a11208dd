#pragma once

#include <QString>

class QMenu;

// Lets a screen reader say what the popup is as it opens: once an assistive technology is
// known to run, the menu carries `name` (the list's) and its first entry takes the focus,
// which a screen reader announces without a key pressed. Without one the menu opens as ever,
// nothing highlighted.
void announceMenu(QMenu& menu, const QString& name);
