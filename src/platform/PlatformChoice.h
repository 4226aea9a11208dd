#pragma once

#include <QByteArray>

// The Qt platform for a session where the one asked for cannot tell soon where a pointer is
// that has not moved since the program started: XWayland on KWin never learns it, on GNOME
// Shell it learns it late or not at all and never on a second screen, and on sway its first
// report may be a stale place that only a wait for a better one tells from the right one,
// while all three tell a Wayland window at once. Returns the platform list to use instead,
// or nothing to keep `requested` (the value of QT_QPA_PLATFORM). `desktops` is
// XDG_CURRENT_DESKTOP, which sway leaves unset.
QByteArray platformForPointer(const QByteArray& requested, const QByteArray& desktops, bool sway,
                              bool waylandSession);

// Puts platformForPointer's choice in place for the application object that is created while
// this lives, and gives the environment back once that exists (restore) or at the latest on
// destruction, so that the programs started from the menu see what the user set.
class PlatformChoice {
public:
    PlatformChoice();
    ~PlatformChoice();
    PlatformChoice(const PlatformChoice&) = delete;
    PlatformChoice& operator=(const PlatformChoice&) = delete;

    void restore();

private:
    bool m_changed = false;
    QByteArray m_requested;
};
