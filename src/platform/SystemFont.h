#pragma once

#include <QFont>

// One of the desktop's own fonts by kind: 0 window title, 1 small title, 2 menu,
// 3 status bar, 4 message box. Any other kind gives the application's default font.
QFont GetSystemFont(int kind);
