#include "pointer/ScreenCover.h"

#include "pointer/CoverWindow.h"
#include "pointer/CurrentDesktop.h"
#include "pointer/DesktopStrategy.h"
#include "pointer/MenuOrigin.h"
#include "pointer/XMotionWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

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
    const std::unique_ptr<DesktopStrategy> desktop = sessionDesktopStrategy();
    // Whatever the desktop must be told first takes at most this long, beside the covers.
    constexpr int desktopAnswersMs = 1000;
    m_prepared = desktop->prepareForCovers(desktopAnswersMs);
    QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> places;
    QList<QSize> sizes;
    for (QScreen* screen : screens) {
        places.append(screen->geometry());
        sizes.append(screen->geometry().size());
    }
    const std::optional<qsizetype> focused = desktop->focusedScreen(places);
    m_layout = desktop->coverLayout(speaksWayland(), sizes, focused.has_value());
    // The compositor chooses the screen of a single cover.
    if (m_layout == CoverLayout::WorkArea)
        screens = screens.mid(0, 1);
    else if (m_layout == CoverLayout::FloatingOnFocus)
        screens = {screens.at(focused.value_or(0))};
    for (QScreen* screen : screens)
        m_covers.push_back(std::make_unique<CoverWindow>(screen, m_layout, seen()));
    for (auto& cover : m_covers)
        cover->showAsLaidOut();
}

std::function<void(CoverWindow*, QPoint, bool)> ScreenCover::seen() {
    return [this](CoverWindow* cover, QPoint at, bool certain) {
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
            m_covers.push_back(std::make_unique<CoverWindow>(*m_covers.front(), seen()));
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

CoverWindow* ScreenCover::popup() const {
    return !m_covers.empty() && m_covers.back()->isPopup() ? m_covers.back().get() : nullptr;
}

CoverWindow* ScreenCover::chosen() const {
    // The maximized cover's popup lies right over it, and GNOME Shell may still be growing
    // the cover.
    if (CoverWindow* over = popup(); over && over->windowHandle()->isExposed())
        return over;
    if (m_entered)
        return m_entered;
    for (auto& cover : m_covers)
        if (cover->isActiveWindow())
            return cover.get();
    return m_covers.empty() ? nullptr : m_covers.front().get();
}

void ScreenCover::layOut(QMenu& menu) {
    if (CoverWindow* cover = chosen())
        layOutIn(menu, *cover);
}

void ScreenCover::layOutIn(QMenu& menu, CoverWindow& cover) {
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
    CoverWindow* cover = chosen();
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
