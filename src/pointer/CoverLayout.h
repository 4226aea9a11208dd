#pragma once

// How the covers lie over the screens. Floating: a window of each screen's size on each
// screen, which leaves the user's windows visible behind it. FloatingOnFocus: one such
// window, of the size of the screen that has the compositor's focus, where the compositor
// opens it (sway centres every new floating window there, X windows too). FullScreen: a
// full-screen window on each screen, the only way a Wayland program can ask for a window on a
// given screen. WorkArea: one maximized window, which the compositor opens on the screen the
// pointer is on and keeps out of its panels, with a popup of the same size over it, which
// holds the menu.
enum class CoverLayout { Floating, FloatingOnFocus, FullScreen, WorkArea };
