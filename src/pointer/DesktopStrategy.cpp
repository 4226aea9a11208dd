#include "pointer/DesktopStrategy.h"

#include "pointer/CurrentDesktop.h"
#include "pointer/GnomeShellDesktop.h"
#include "pointer/KwinDesktop.h"
#include "pointer/SwayDesktop.h"
#include "pointer/WaylandDesktop.h"

std::unique_ptr<DesktopStrategy> desktopStrategy(const QByteArray& desktops, bool sway) {
    if (namesDesktop(desktops, "GNOME"))
        return std::make_unique<GnomeShellDesktop>();
    if (sway)
        return std::make_unique<SwayDesktop>();
    if (namesDesktop(desktops, "KDE"))
        return std::make_unique<KwinDesktop>();
    return std::make_unique<WaylandDesktop>();
}

std::unique_ptr<DesktopStrategy> sessionDesktopStrategy() {
    return desktopStrategy(currentDesktops(), onSway());
}
