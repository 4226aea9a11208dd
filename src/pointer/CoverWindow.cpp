#include "pointer/CoverWindow.h"

#include "pointer/CurrentDesktop.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

CoverWindow::CoverWindow(QScreen* screen, CoverLayout layout, Seen seen)
    : QWidget(nullptr, Qt::FramelessWindowHint), m_layout(layout), m_seen(std::move(seen)) {
    makeInvisible();
    setScreen(screen);
    setGeometry(screen->geometry());
    // A maximized window takes the size that the compositor gives it.
    if (layout != CoverLayout::WorkArea)
        setFixedSize(screen->geometry().size());
}

CoverWindow::CoverWindow(CoverWindow& under, Seen seen)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_layout(under.m_layout),
      m_seen(std::move(seen)), m_popup(true) {
    makeInvisible();
    create();
    windowHandle()->setTransientParent(under.windowHandle());
    setGeometry(under.geometry());
    setFixedSize(under.size());
}

void CoverWindow::showAsLaidOut() {
    if (m_popup) {
        show();
    } else {
        switch (m_layout) {
        case CoverLayout::Floating:
        case CoverLayout::FloatingOnFocus:
            show();
            break;
        case CoverLayout::FullScreen:
            showFullScreen();
            break;
        case CoverLayout::WorkArea:
            showMaximized();
            break;
        }
    }
    windowHandle()->installEventFilter(this);
}

void CoverWindow::nudge(bool shorter) {
    // The nudges of the window under it make GNOME Shell look again; a popup would change
    // its size only by being placed anew.
    if (m_popup)
        return;
    if (m_layout != CoverLayout::WorkArea) {
        const QSize full = screen()->geometry().size();
        setFixedSize(shorter ? full - QSize(0, 1) : full);
        return;
    }
    // A maximized cover's full size is the one the compositor gave it.
    if (shorter) {
        m_full = size();
        resize(m_full - QSize(0, 1));
    } else if (m_full.isValid()) {
        resize(m_full);
    }
}

// The pointer's entry as the window system reports it, in the window's own coordinates.
// The widget learns it only later, mapped through a global position that Qt reckons from
// where it believes the window is; the one cover of several screens (maximized on GNOME,
// floating on sway), which the compositor may open on another screen than Qt's guess,
// moves meanwhile, and that position would be off by the distance between the screens.
bool CoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Enter)
        // An X server under XWayland reports the entry at the last position it knew
        // and moves the pointer to the true one only after the compositor has told it.
        m_seen(this, static_cast<QEnterEvent*>(event)->position().toPoint(),
               !QGuiApplication::platformName().startsWith(QLatin1String("xcb")));
    return false;
}

bool CoverWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        m_seen(this, static_cast<QMouseEvent*>(event)->position().toPoint(), true);
        break;
    case QEvent::MouseButtonPress:
        m_seen(this, static_cast<QMouseEvent*>(event)->position().toPoint(), true);
        if (menu)
            menu->hide();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The keyboard may be with another screen's cover than the one holding the menu.
        if (menu && menu->window() != this)
            return QCoreApplication::sendEvent(menu, event);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CoverWindow::paintEvent(QPaintEvent*) {
    m_framed = true;
    // After this frame, the one that shows the menu, has gone out.
    if (menu && menu->isVisible() && cursor().shape() == Qt::BlankCursor)
        QTimer::singleShot(0, this, [this] {
            unsetCursor();
            s_cursorThemeLoaded = true;
        });
}

void CoverWindow::makeInvisible() {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Qt loads the cursor theme when the pointer first enters one of the program's Wayland
    // windows, before it passes the entry on: the menu would wait for it. Until a window sets
    // a picture the compositor shows its own (sway) or none (GNOME Shell, which so hid the
    // pointer while Qt loaded the theme), and the theme's arrow comes once the menu is on the
    // screen. A resident instance has the theme from its first menu on.
    if (speaksWayland() && !s_cursorThemeLoaded)
        setCursor(Qt::BlankCursor);
    setWindowTitle(QStringLiteral(" "));
}
