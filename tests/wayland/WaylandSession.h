#pragma once

#include "Desktop.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private headless Wayland compositor (sway) with 1280×1024 outputs side by side on a plain
// magenta background, XWayland for X programs, a keyboard and a pointer. sway refuses to run as
// root, so under root it runs as an unprivileged user of its own, which lets root's programs in.
class WaylandSession : public Desktop {
public:
    static constexpr QRgb background = 0xffff00ff;

    struct Options {
        // Without a pointer no program can learn a pointer position.
        bool pointer = true;
        int screens = 1;
    };
    explicit WaylandSession(Options options);
    WaylandSession() : WaylandSession(Options{}) {}
    ~WaylandSession() override;
    // Empty when the session runs, else what is missing.
    const QString& failure() const { return m_failure; }
    // Programs started with this environment speak Wayland; with `xcb` they go through
    // XWayland.
    QProcessEnvironment environment() const override;
    void setPlatform(const QString& platform) { m_platform = platform; }

    // The pointer: placed at a point of the screen, its left or right button clicked.
    bool movePointer(QPoint to);
    bool click(Qt::MouseButton button = Qt::LeftButton);
    QPoint pointer() const { return m_pointerAt; }
    // Types keys through the compositor's virtual keyboard: `wtype` arguments, such as
    // {"-k", "Escape"} or {"b"}.
    bool type(const QStringList& arguments) const;

    // The window titled `title` on the screen, empty when there is none.
    QRect windowNamed(const QString& title) const;
    // Runs a sway command, such as "[title=...] kill".
    bool command(const QString& command) const;

    // The whole screen as it is now.
    QImage screenshot() const;
    // The smallest rectangle around everything on the screens but the background, the black
    // that sway shows around a full-screen window, and the pointer's picture; empty when
    // nothing is there.
    QRect drawnArea() const;
    // The smallest rectangle around everything that differs from `before`, a screenshot with
    // the pointer at the same place; empty when nothing changed.
    QRect changedArea(const QImage& before) const;

private:
    bool start(const Options& options);
    bool pointerCommand(const QString& command);
    // The seat's capabilities: 1 pointer, 2 keyboard, -1 when the compositor does not answer.
    int seatCapabilities() const;
    QByteArray swaymsg(const QStringList& arguments) const;
    // The smallest rectangle around the pixels of a fresh screenshot for which `drawn` holds,
    // leaving out the pointer's picture.
    QRect areaWhere(const std::function<bool(int x, int y, QRgb)>& drawn) const;

    QTemporaryDir m_runtimeDir;
    std::unique_ptr<QProcess> m_compositor;
    std::unique_ptr<QProcess> m_keyboard;
    std::unique_ptr<QProcess> m_pointer;
    QPoint m_pointerAt;
    QString m_user;
    QString m_waylandDisplay;
    QString m_xDisplay;
    QString m_platform = QStringLiteral("wayland");
    QString m_failure;
};
