#pragma once

#include "Compositor.h"

#include <QDir>
#include <QProcess>
#include <memory>

// A compositor built on wlroots (sway, labwc), which takes input from virtual devices of any
// client: a virtual pointer and keyboard of our own (wayland_pointer), which also tells the
// seat's devices, and grim's screenshots.
class WlrootsCompositor : public Compositor {
public:
    ~WlrootsCompositor() override;

    QProcessEnvironment environment() const override;
    bool hasPointer() const override { return m_hasPointer; }
    QString movePointer(QPoint to) override;
    QString click(Qt::MouseButton button) override;
    QString press(const QStringList& keys) override;
    QImage screenshot() override;
    bool screenshotsShowThePointer() const override { return true; }

protected:
    // The variables that wlroots' headless backend needs, for `screens` outputs.
    static QStringList headlessVariables(int screens);
    // Waits for the compositor's Wayland socket and for `displayFile`, in which it has
    // written its X display, and learns both; empty when they came.
    QString waitForDisplays(const QString& name, const QString& displayFile);
    // Gives the seat its keyboard and, where the setup has one, its pointer, and waits until
    // the compositor has both: programs started before would miss them.
    QString addDevices(const CompositorSetup& setup);
    // What the compositor's own tools run with.
    QProcessEnvironment tools() const;
    // Waits until every screen shows one colour other than black, an empty screen's, at its
    // corners and middle: a background that a client draws.
    QString waitForBackground(const CompositorSetup& setup);

    QDir m_runtimeDir;
    ProcessGroup m_compositor;

private:
    QString inputCommand(const QString& command);

    std::unique_ptr<QProcess> m_input;
    bool m_hasPointer = false;
    QString m_waylandDisplay;
    QString m_xDisplay;
};
