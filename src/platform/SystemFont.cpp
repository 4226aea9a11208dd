#include "platform/SystemFont.h"

#include <QApplication>
#include <QFontDatabase>

QFont GetSystemFont(int kind) {
    switch (kind) {
    case 0:
        return QFontDatabase::systemFont(QFontDatabase::TitleFont);
    case 1:
        return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // Qt keeps the menu, status bar and message box fonts per widget class; the platform
    // theme fills them where the desktop has its own.
    case 2:
        return QApplication::font("QMenu");
    case 3:
        return QApplication::font("QStatusBar");
    case 4:
        return QApplication::font("QMessageBox");
    default:
        return QFont();
    }
}
