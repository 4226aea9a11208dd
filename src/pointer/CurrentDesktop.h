#pragma once

#include <QByteArray>

// Whether `desktops`, a list in the form of XDG_CURRENT_DESKTOP ("ubuntu:GNOME"), names
// `desktop`.
bool namesDesktop(const QByteArray& desktops, const QByteArray& desktop);

// The session's XDG_CURRENT_DESKTOP.
QByteArray currentDesktops();

// Whether the session's compositor is sway, which names its IPC socket to its programs in
// SWAYSOCK.
bool onSway();

// Whether Qt speaks Wayland itself, as opposed to X through XWayland or to no window system.
bool speaksWayland();
