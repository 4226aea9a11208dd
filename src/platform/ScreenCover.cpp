#include "platform/ScreenCover.h"

#include "platform/CurrentDesktop.h"
#include "platform/ShellOverview.h"
#include "platform/SwayIpc.h"
#include "platform/XMotionWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

namespace {
// Whether Qt speaks Wayland itself, as opposed to X through XWayland.
bool speaksWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

QPoint menuOrigin(std::optional<QPoint> pointer, const QRect& area, const QSize& menu) {
    QRect frame(QPoint(), menu);
    if (pointer)
        frame.moveTopLeft(*pointer);
    else
        frame.moveCenter(area.center());
    // A menu that does not fit below or right of the pointer opens above or left of it.
    if (frame.right() > area.right())
        frame.moveRight(pointer ? std::max(pointer->x(), area.left() + menu.width()) - 1
                                : area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(pointer ? std::max(pointer->y(), area.top() + menu.height()) - 1
                                 : area.bottom());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame.topLeft();
}

CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens, const QByteArray& desktops,
                        bool sway, bool swayTold) {
    if (speaksWayland && namesDesktop(desktops, "GNOME"))
        return CoverLayout::WorkArea;
    const bool alike = std::all_of(screens.begin(), screens.end(),
                                   [&](const QSize& size) { return size == screens.first(); });
    // X covers of each screen's size, all centred on the focused screen, lie right on it
    // only when the screens are alike.
    if (sway && screens.size() > 1 && (swayTold || (speaksWayland && alike)))
        return CoverLayout::FloatingOnFocus;
    if (!speaksWayland || screens.size() < 2)
        return CoverLayout::Floating;
    return CoverLayout::FullScreen;
}

// A frameless, fully transparent window over one screen. It passes on every pointer position
// it sees, passes keys on to the open menu, and a click on it (not on the menu inside) closes
// the menu.
class ScreenCover::Cover : public QWidget {
public:
    using Seen = std::function<void(Cover*, QPoint, bool certain)>;

    Cover(QScreen* screen, CoverLayout layout, Seen seen)
        : QWidget(nullptr, Qt::FramelessWindowHint), m_layout(layout), m_seen(std::move(seen)) {
        makeInvisible();
        setScreen(screen);
        setGeometry(screen->geometry());
        // A maximized window takes the size that the compositor gives it.
        if (layout != CoverLayout::WorkArea)
            setFixedSize(screen->geometry().size());
    }

    // A popup over the whole of `under`, which is on the screen. GNOME Shell grows every new
    // normal window from a small one as it opens it, the menu inside with it, and finds the
    // window under a still pointer only once the growing one has reached it; it opens a popup
    // as it is, at once and where it belongs. Qt opens a tooltip with a parent as a Wayland
    // popup without a grab, which would need an input event that the program has not had.
    Cover(Cover& under, Seen seen)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_layout(under.m_layout),
          m_seen(std::move(seen)), m_popup(true) {
        makeInvisible();
        create();
        windowHandle()->setTransientParent(under.windowHandle());
        setGeometry(under.geometry());
        setFixedSize(under.size());
    }
    QPointer<QMenu> menu;

    bool isPopup() const { return m_popup; }
    // Whether it has painted its first frame, which Qt sends to the compositor as its event
    // loop next sets out to wait.
    bool hasFramed() const { return m_framed; }

    void showAsLaidOut() {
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

    // One pixel shorter, or its full size again. GNOME Shell picks the window under a still
    // pointer anew only when a window's geometry changes, not when a new one appears; a
    // transparent cover changing its height shows nothing.
    void nudge(bool shorter) {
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

protected:
    // The pointer's entry as the window system reports it, in the window's own coordinates.
    // The widget learns it only later, mapped through a global position that Qt reckons from
    // where it believes the window is; the one cover of several screens (maximized on GNOME,
    // floating on sway), which the compositor may open on another screen than Qt's guess,
    // moves meanwhile, and that position would be off by the distance between the screens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == windowHandle() && event->type() == QEvent::Enter)
            // An X server under XWayland reports the entry at the last position it knew
            // and moves the pointer to the true one only after the compositor has told it.
            m_seen(this, static_cast<QEnterEvent*>(event)->position().toPoint(),
                   !QGuiApplication::platformName().startsWith(QLatin1String("xcb")));
        return false;
    }
    bool event(QEvent* event) override {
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
    void paintEvent(QPaintEvent*) override {
        m_framed = true;
        // After this frame, the one that shows the menu, has gone out.
        if (menu && menu->isVisible() && cursor().shape() == Qt::BlankCursor)
            QTimer::singleShot(0, this, [this] {
                unsetCursor();
                s_cursorThemeLoaded = true;
            });
    }

private:
    void makeInvisible() {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        // Qt loads the cursor theme when the pointer first enters one of the program's
        // Wayland windows, before it passes the entry on: the menu would wait for it. Until a
        // window sets a picture the compositor shows its own (sway) or none (GNOME Shell,
        // which so hid the pointer while Qt loaded the theme), and the theme's arrow comes
        // once the menu is on the screen. A resident instance has the theme from its first
        // menu on.
        if (speaksWayland() && !s_cursorThemeLoaded)
            setCursor(Qt::BlankCursor);
        setWindowTitle(QStringLiteral(" "));
    }

    static inline bool s_cursorThemeLoaded = false;
    CoverLayout m_layout;
    Seen m_seen;
    bool m_popup = false;
    bool m_framed = false;
    QSize m_full;
};

namespace {

// Ends an event loop when the watched menu hides. A menu inside another window is not a
// popup and does not close by itself on a choice or on Esc, so this closes it there.
class MenuWatch : public QObject {
public:
    MenuWatch(QMenu* menu, QEventLoop* loop) : m_menu(menu), m_loop(loop) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::triggered, this, [this] { m_menu->hide(); });
    }
    ~MenuWatch() override { m_menu->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        else if (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_menu->hide();
        return false;
    }

private:
    QMenu* m_menu;
    QEventLoop* m_loop;
};

} // namespace

ScreenCover::ScreenCover() {
    const QByteArray desktops = currentDesktops();
    // GNOME Shell's overview would hide the covers and the menu and keep the keyboard. It
    // closes as the covers go up, and the compositor then reports the pointer over them; the
    // bus's round trips take another thread, so that the covers' first frames need not wait.
    if (namesDesktop(desktops, "GNOME"))
        m_overview = std::jthread([] {
            constexpr int shellAnswersMs = 1000;
            leaveShellOverview(shellAnswersMs);
        });
    QList<QScreen*> screens = QGuiApplication::screens();
    QList<QSize> sizes;
    for (QScreen* screen : screens)
        sizes.append(screen->geometry().size());
    const bool sway = onSway();
    QScreen* swayFocus = nullptr;
    if (sway && screens.size() > 1) {
        // sway answers at once; one that does not gets the covers that need no answer.
        constexpr int swayAnswersMs = 250;
        if (const std::optional<QRect> focused = focusedOutput(swayOutputs(swayAnswersMs))) {
            const auto found = std::find_if(screens.begin(), screens.end(), [&](QScreen* screen) {
                return screen->geometry() == *focused;
            });
            swayFocus = found != screens.end() ? *found : nullptr;
        }
    }
    m_layout = coverLayout(speaksWayland(), sizes, desktops, sway, swayFocus != nullptr);
    // The compositor chooses the screen of a single cover.
    if (m_layout == CoverLayout::WorkArea)
        screens = screens.mid(0, 1);
    else if (m_layout == CoverLayout::FloatingOnFocus)
        screens = {swayFocus ? swayFocus : screens.first()};
    for (QScreen* screen : screens)
        m_covers.push_back(std::make_unique<Cover>(screen, m_layout, seen()));
    for (auto& cover : m_covers)
        cover->showAsLaidOut();
}

std::function<void(ScreenCover::Cover*, QPoint, bool)> ScreenCover::seen() {
    return [this](Cover* cover, QPoint at, bool certain) {
        if (m_certain)
            return;
        m_entered = cover;
        m_pointer = at;
        m_certain = certain;
    };
}

ScreenCover::~ScreenCover() {
    giveBack();
}

std::optional<QPoint> ScreenCover::waitForPointer(int graceMs, int settleMs,
                                                  const std::function<void()>& meanwhile) {
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer shown;
    QElapsedTimer activated;
    // A Wayland compositor may tell a window of the pointer only when the pointer moves or the
    // windows under it change. Covers that are no X windows (whose X server knows the pointer)
    // change their height back and forth until the pointer shows itself; a full-screen window
    // may be smaller than its screen. Every frame: GNOME Shell looks for the window under the
    // pointer only after such a change, so the first change after the popup over its cover
    // is on the screen brings the report. Not before the second frame: sway and KWin tell a
    // window of the pointer as they first show it, and Qt sends a window's next frame only
    // once the compositor has shown the last, so a change sent meanwhile would hold the
    // menu's frame back by one.
    constexpr int nudgeMs = 16;
    const bool nudging = speaksWayland();
    int nudges = 0;
    bool framesSent = false;
    bool ranMeanwhile = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The maximized cover's popup, once the cover is there to hold it.
        if (m_layout == CoverLayout::WorkArea && !popup() &&
            m_covers.front()->windowHandle()->isExposed()) {
            m_covers.push_back(std::make_unique<Cover>(*m_covers.front(), seen()));
            m_covers.back()->showAsLaidOut();
        }
        // XWayland moves its pointer to the true place only once the compositor has put the
        // cover on the screen, which it does together with giving it the keyboard: the wait
        // for a better position than the first starts then, however long the start took.
        if (!activated.isValid() && std::any_of(m_covers.begin(), m_covers.end(), [](auto& cover) {
                return cover->isActiveWindow();
            })) {
            activated.start();
            // The compositor applies the activation with the next frame, and some tell a
            // window of the pointer only then.
            if (!m_certain)
                for (auto& cover : m_covers)
                    if (cover->isActiveWindow())
                        cover->update();
        }
        if (m_certain || (m_entered && activated.isValid() && activated.elapsed() >= settleMs)) {
            loop.quit();
            return;
        }
        // The covers of the screens; a popup, which GNOME Shell may turn down, adds to them.
        const bool allShown = std::all_of(m_covers.begin(), m_covers.end(), [](auto& cover) {
            return cover->isPopup() ||
                   (cover->windowHandle() && cover->windowHandle()->isExposed());
        });
        if (!allShown)
            return;
        if (!shown.isValid())
            shown.start();
        else if (shown.elapsed() >= graceMs)
            loop.quit();
        if (nudging && !m_entered && shown.elapsed() >= (nudges + 1) * nudgeMs) {
            ++nudges;
            for (auto& cover : m_covers)
                cover->nudge(nudges % 2);
        }
        if (meanwhile && framesSent && !ranMeanwhile) {
            ranMeanwhile = true;
            meanwhile();
        }
    });
    // Work done before the covers' first frames have gone to the compositor would hold them
    // back, and with them its report; Qt sends what it has drawn as its loop sets out to wait
    // for events. The popup, where there is one, counts too.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         framesSent = framesSent ||
                                      ((m_layout != CoverLayout::WorkArea || popup()) &&
                                       std::all_of(m_covers.begin(), m_covers.end(),
                                                   [](auto& cover) { return cover->hasFramed(); }));
                     });
    // Where Qt speaks X through XWayland: XWayland moves the pointer to its true place, and
    // reports that, when the compositor first tells it that the pointer is over a cover, also
    // where it already was. Qt passes on no motion to where it last saw the pointer, such as
    // where a resident instance's last menu opened.
    const auto report = seen();
    const XMotionWatch motions([&](const XMotion& motion) {
        for (auto& cover : m_covers)
            if (cover->internalWinId() == motion.window)
                report(cover.get(), motion.at, true);
    });
    poll.start(1);
    // A compositor applies a new window state (activated, full-screen) only with the window's
    // next frame, and some wait a while for it before they tell where the pointer is; a
    // transparent frame costs little. None once the pointer is known: Qt would hold the menu's
    // frame back until the compositor had shown that one.
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [this] {
        if (!m_certain)
            for (auto& cover : m_covers)
                cover->update();
    });
    frames.start(16);
    if (!m_covers.empty())
        loop.exec();
    m_nudged = nudges % 2;
    m_certain = true;
    if (!m_entered)
        return std::nullopt;
    return m_pointer;
}

ScreenCover::Cover* ScreenCover::popup() const {
    return !m_covers.empty() && m_covers.back()->isPopup() ? m_covers.back().get() : nullptr;
}

ScreenCover::Cover* ScreenCover::chosen() const {
    // The maximized cover's popup lies right over it, and GNOME Shell may still be growing
    // the cover.
    if (Cover* over = popup(); over && over->windowHandle()->isExposed())
        return over;
    if (m_entered)
        return m_entered;
    for (auto& cover : m_covers)
        if (cover->isActiveWindow())
            return cover.get();
    return m_covers.empty() ? nullptr : m_covers.front().get();
}

void ScreenCover::layOut(QMenu& menu) {
    if (Cover* cover = chosen())
        layOutIn(menu, *cover);
}

void ScreenCover::layOutIn(QMenu& menu, Cover& cover) {
    const bool laidOutElsewhere = m_held == &menu && menu.parentWidget() != &cover;
    // The menu becomes a part of the cover for as long as it is open, so that it is placed in
    // the cover's own coordinates; afterwards it is the window it was before.
    if (m_held != &menu) {
        giveBack();
        m_held = &menu;
        m_heldParent = menu.parentWidget();
        m_heldFlags = menu.windowFlags();
    }
    if (menu.parentWidget() != &cover)
        menu.setParent(&cover, Qt::Widget);
    // QMenu measures every item anew at each resize event, the one that showing it delivers
    // included: some milliseconds for a long list. This delivers that event at once, so that
    // nothing is left to measure when the menu shows; and has the items measured anew for
    // another cover's screen, whose height decides where a long list breaks into columns.
    const auto resized = [&menu] {
        QResizeEvent event(menu.size(), QSize());
        QCoreApplication::sendEvent(&menu, &event);
        menu.setAttribute(Qt::WA_PendingResizeEvent, false);
    };
    if (laidOutElsewhere)
        resized();
    menu.adjustSize();
    if (menu.testAttribute(Qt::WA_PendingResizeEvent))
        resized();
}

void ScreenCover::giveBack() {
    if (m_held) {
        m_held->hide();
        m_held->setParent(m_heldParent, m_heldFlags);
    }
    m_held = nullptr;
}

void ScreenCover::exec(QMenu& menu) {
    Cover* cover = chosen();
    if (!cover)
        return;
    layOutIn(menu, *cover);
    const std::optional<QPoint> pointer =
        m_entered ? std::optional<QPoint>(m_pointer) : std::nullopt;
    menu.move(menuOrigin(pointer, cover->rect(), menu.size()));
    for (auto& each : m_covers)
        each->menu = &menu;

    QEventLoop loop;
    MenuWatch watch(&menu, &loop);
    // A click where no cover lies (another screen, with one maximized cover) or a switch to
    // another window takes the keyboard from all covers: the menu closes, as a popup does.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &watch,
                     [&menu](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             menu.hide();
                     });
    menu.show();
    menu.raise();
    menu.setFocus(Qt::PopupFocusReason);
    // In the same frame as the menu: a frame of its own would hold the menu's back until the
    // compositor has shown it.
    if (std::exchange(m_nudged, false))
        for (auto& each : m_covers)
            each->nudge(false);
    loop.exec();
    giveBack();
}
