#pragma once

class QString;
class QWidget;

// Whether the window system places every window by its own rules, wherever the program moves
// it: a Wayland compositor, which Qt's platforms named "wayland…" speak to. X11 and Windows put
// a window where its program asks.
bool compositorPlacesWindows(const QString& platformName);

// The window that a dialog is to belong to. Where the compositor places windows, a dialog of a
// window is put over it (GNOME Shell centres it there) and one of none wherever the compositor
// likes: a dialog without a parent of its own belongs to the program's active window there.
// Elsewhere the program centres its dialogs itself, and `parent` stays as it is.
QWidget* dialogOwner(QWidget* parent);
