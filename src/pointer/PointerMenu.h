#pragma once

class QMenu;

// Shows `menu` modally with its top-left corner at the mouse pointer, taking the keyboard
// at once, and returns when it has closed.
void execAtPointer(QMenu& menu);
