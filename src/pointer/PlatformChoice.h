#pragma once

#include "pointer/UndecoratedWindows.h"

#include <QByteArray>
#include <memory>
#include <optional>

class QObject;

// The Qt platform for a session where the one asked for cannot tell soon where a pointer is
// that has not moved since the program started: asked for X (`requested`, the value of
// QT_QPA_PLATFORM, is "xcb") in a Wayland session, Qt would go through XWayland, which learns
// a still pointer late or never on every compositor measured (XWayland on KWin never learns
// it, on GNOME Shell late or not at all and never on a second screen, on sway its first report
// may be a stale place), while a Wayland window is told at once. The session offering a Wayland
// display is what counts, not which compositor runs it, so that one the program does not know
// gets the path that works. Returns the platform list to use instead, or nothing to keep
// `requested`.
QByteArray platformForPointer(const QByteArray& requested, bool waylandSession);

// Whether the session's compositor draws the windows' decorations itself, which Qt asks it to
// where it can (sway and KWin do; GNOME Shell leaves them to the program). There Qt would never
// draw any, and it is told so (UndecoratedWindows).
bool compositorDecorates(const QByteArray& desktops, bool sway, bool waylandSession);

// Puts platformForPointer's and compositorDecorates' choices in place for the application
// object that is created while this lives, and gives the environment back (restore) once
// that exists and Qt has read them, or at the latest on destruction, so that the programs
// started from the menu see what the user set.
class PlatformChoice {
public:
    PlatformChoice();
    ~PlatformChoice();
    PlatformChoice(const PlatformChoice&) = delete;
    PlatformChoice& operator=(const PlatformChoice&) = delete;

    // QT_QPA_PLATFORM at once; Qt's decorations once a first window has been shown, when Qt
    // has read the choice.
    void restore();

private:
    void restorePlatform();

    bool m_platformChanged = false;
    // Gives Qt's decorations back as it goes, at the latest with this object.
    std::optional<UndecoratedWindows> m_undecorated;
    QByteArray m_requested;
    std::unique_ptr<QObject> m_firstWindow;
};
