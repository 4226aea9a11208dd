#include "pointer/PlatformChoice.h"

#include "pointer/CurrentDesktop.h"
#include "pointer/DesktopStrategy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>
#include <functional>
#include <utility>

namespace {

const char* const Platform = "QT_QPA_PLATFORM";

// Calls `then` once, when any window of the application is first exposed.
class FirstExposure : public QObject {
public:
    explicit FirstExposure(std::function<void()> then) : m_then(std::move(then)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && m_then)
            std::exchange(m_then, nullptr)();
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

QByteArray platformForPointer(const QByteArray& requested, bool waylandSession) {
    if (!waylandSession || requested != "xcb")
        return {};
    // X stays the fallback where Qt's Wayland plugin is missing.
    return "wayland;xcb";
}

bool compositorDecorates(const QByteArray& desktops, bool sway, bool waylandSession) {
    return waylandSession && desktopStrategy(desktops, sway)->decoratesWindows();
}

PlatformChoice::PlatformChoice() : m_requested(qgetenv(Platform)) {
    const QByteArray desktops = currentDesktops();
    const bool sway = onSway();
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const QByteArray chosen = platformForPointer(m_requested, wayland);
    if (!chosen.isEmpty()) {
        qputenv(Platform, chosen);
        m_platformChanged = true;
    }
    if (compositorDecorates(desktops, sway, wayland))
        m_undecorated.emplace();
}

PlatformChoice::~PlatformChoice() {
    restorePlatform();
}

void PlatformChoice::restore() {
    restorePlatform();
    // Qt reads the choice as it shows its first window, before that is exposed.
    if (m_undecorated && QCoreApplication::instance() && !m_firstWindow) {
        m_firstWindow = std::make_unique<FirstExposure>([this] { m_undecorated.reset(); });
        QCoreApplication::instance()->installEventFilter(m_firstWindow.get());
    }
}

void PlatformChoice::restorePlatform() {
    if (!m_platformChanged)
        return;
    qputenv(Platform, m_requested);
    m_platformChanged = false;
}
