/*
 * Swaps QT_QPA_PLATFORM for a Wayland-first list on construction and puts the old value back once,
 * in restore() or else in the destructor.
 */
#include "platform/PlatformChoice.h"

#include "platform/CurrentDesktop.h"

#include <QtGlobal>

QByteArray platformForPointer(const QByteArray& requested, const QByteArray& desktops, bool sway,
                              bool waylandSession) {
    // Only exactly "xcb" is replaced; an unset variable or a list such as "xcb;wayland" stays.
    if (!waylandSession || requested != "xcb" ||
        !(sway || namesDesktop(desktops, "KDE") || namesDesktop(desktops, "GNOME")))
        return {};
    // X stays the fallback where Qt's Wayland plugin is missing.
    return "wayland;xcb";
}

PlatformChoice::PlatformChoice() : m_requested(qgetenv("QT_QPA_PLATFORM")) {
    const QByteArray chosen = platformForPointer(m_requested, currentDesktops(), onSway(),
                                                 qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
    if (chosen.isEmpty())
        return;
    qputenv("QT_QPA_PLATFORM", chosen);
    m_changed = true;
}

PlatformChoice::~PlatformChoice() {
    restore();
}

void PlatformChoice::restore() {
    if (!m_changed)
        return;
    // m_changed implies m_requested was "xcb", so a variable that was unset is never left set to
    // empty.
    qputenv("QT_QPA_PLATFORM", m_requested);
    m_changed = false;
}
