#pragma once

#include "Desktop.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Compositor;

// A private headless Wayland desktop with 1280×1024 screens side by side (or a smaller last one)
// and XWayland for X programs: sway or labwc (on a plain magenta background), GNOME Shell or
// KWin (on a backdrop of one colour, KWin having none of its own). None of them has input devices
// of its own; the session gives each a keyboard and, unless told not to, a pointer. The compositors
// refuse to run as root or are not meant to, so under root each runs as an unprivileged user of its
// own, which lets root's programs in.
class WaylandSession : public Desktop {
public:
    static constexpr QRgb background = 0xffff00ff;
    enum class Kind { Sway, GnomeShell, Kwin, Labwc };

    struct Options {
        // Without a pointer no program can learn a pointer position.
        bool pointer = true;
        int screens = 1;
        Kind kind = Kind::Sway;
        // The last of several screens smaller than the others, 1024×768 (not on KWin).
        bool mixedSizes = false;
    };
    explicit WaylandSession(Options options);
    WaylandSession() : WaylandSession(Options{}) {}
    ~WaylandSession() override;
    // Empty when the session runs, else what is missing.
    const QString& failure() const { return m_failure; }
    const Options& options() const { return m_options; }
    // Programs started with this environment speak Wayland; with `xcb` they are asked to go
    // through XWayland, and with `xwayland` they must: their Wayland connection fails.
    QProcessEnvironment environment() const override;
    void setPlatform(const QString& platform) { m_platform = platform; }
    // Each screen's place, left to right.
    QList<QRect> screens() const;
    // Whether the seat has a pointer device now: a session without one may get one when a
    // key is typed (KWin takes keys and pointer from one device).
    bool hasPointer() const;

    // The pointer: placed at a point of the screens, its left or right button clicked.
    bool movePointer(QPoint to);
    bool click(Qt::MouseButton button = Qt::LeftButton);
    QPoint pointer() const { return m_pointerAt; }
    // Presses and releases keys in turn, by their X names, such as {"b"} or {"Down", "Return"}.
    bool press(const QStringList& keys) const;

    // sway only: the window titled `title` on the screen, empty when there is none.
    QRect windowNamed(const QString& title) const;
    // sway only: runs a sway command, such as "[title=...] kill".
    bool command(const QString& command) const;

    // The whole desktop as it is now.
    QImage screenshot() const;
    // The smallest rectangle around everything on the screens but the background, the black
    // that sway shows around a full-screen window, and the pointer's picture; empty when
    // nothing is there. sway only: the other desktops draw panels and backdrops.
    QRect drawnArea() const;
    // The smallest rectangle around everything that differs from `before`, a screenshot with
    // the pointer at the same place, leaving out the pointer's picture and what the desktop
    // changes by itself (a clock); empty when nothing changed.
    QRect changedArea(const QImage& before) const;
    QRect changedArea(const QImage& before, const QImage& now) const;

private:
    // The smallest rectangle around the pixels of `screen` for which `drawn` holds, leaving
    // out the pointer's picture and the restless areas.
    QRect areaWhere(const QImage& screen, const std::function<bool(int x, int y, QRgb)>& drawn,
                    bool skipRestless) const;

    Options m_options;
    QTemporaryDir m_runtimeDir;
    std::unique_ptr<Compositor> m_compositor;
    QPoint m_pointerAt;
    QString m_platform = QStringLiteral("wayland");
    QString m_failure;
};
