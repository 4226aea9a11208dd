/*
 * Keeps one environment variable set from constructor to destructor.
 */
#include "pointer/UndecoratedWindows.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char* const NoDecorations = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
}

UndecoratedWindows::UndecoratedWindows() {
    // A choice the user made stands.
    if (!qEnvironmentVariableIsSet(NoDecorations)) {
        qputenv(NoDecorations, QByteArray("1"));
        m_set = true;
    }
}

UndecoratedWindows::~UndecoratedWindows() {
    // A variable that was already set, even to an empty value, left m_set false and stays.
    if (m_set)
        qunsetenv(NoDecorations);
}
