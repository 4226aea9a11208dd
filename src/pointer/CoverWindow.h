#pragma once

#include "pointer/CoverLayout.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QMenu;
class QScreen;

// A frameless, fully transparent window over one screen. It passes on every pointer position
// it sees, passes keys on to the open menu, and a click on it (not on the menu inside) closes
// the menu.
class CoverWindow : public QWidget {
public:
    // What a cover calls with each pointer position it sees, in its own coordinates; an
    // uncertain one may be a stale place.
    using Seen = std::function<void(CoverWindow*, QPoint, bool certain)>;

    // A cover of `screen`, to be shown as `layout` lays it.
    CoverWindow(QScreen* screen, CoverLayout layout, Seen seen);

    // A popup over the whole of `under`, which is on the screen. GNOME Shell grows every new
    // normal window from a small one as it opens it, the menu inside with it, and finds the
    // window under a still pointer only once the growing one has reached it; it opens a popup
    // as it is, at once and where it belongs. Qt opens a tooltip with a parent as a Wayland
    // popup without a grab, which would need an input event that the program has not had.
    CoverWindow(CoverWindow& under, Seen seen);

    // The menu open in any cover, which gets the keys and closes on a click beside it.
    QPointer<QMenu> menu;

    bool isPopup() const { return m_popup; }
    // Whether it has painted its first frame, which Qt sends to the compositor as its event
    // loop next sets out to wait.
    bool hasFramed() const { return m_framed; }

    void showAsLaidOut();

    // One pixel shorter, or its full size again. GNOME Shell picks the window under a still
    // pointer anew only when a window's geometry changes, not when a new one appears; a
    // transparent cover changing its height shows nothing.
    void nudge(bool shorter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void makeInvisible();

    static inline bool s_cursorThemeLoaded = false;
    CoverLayout m_layout;
    Seen m_seen;
    bool m_popup = false;
    bool m_framed = false;
    QSize m_full;
};
