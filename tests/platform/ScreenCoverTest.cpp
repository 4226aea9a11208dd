#include "platform/ScreenCover.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct OriginCase {
    const char* name;
    std::optional<QPoint> pointer;
    QPoint expected;
};

// A 1280×1024 screen right of a first one, and a menu of 120×70.
const QRect area(1280, 0, 1280, 1024);
const QSize menuSize(120, 70);

TEST(MenuOrigin, PutsTheTopLeftCornerAtThePointerAndOpensBackwardsAtTheEdges) {
    // The area spans x 1280 to 2560, so a 120 wide menu at 2440 ends exactly on the edge and
    // stays. At 2500 it would reach 2620, so it opens to the left, at 2500 - 120 = 2380. Centred,
    // x is 1280 + (1280 - 120) / 2 = 1860.
    const OriginCase cases[] = {
        {"pointer in the open", QPoint(1780, 400), QPoint(1780, 400)},
        {"pointer at the top-left corner", QPoint(1280, 0), QPoint(1280, 0)},
        {"menu just fits to the right", QPoint(2440, 500), QPoint(2440, 500)},
        {"too close to the right edge", QPoint(2500, 500), QPoint(2380, 500)},
        {"too close to the bottom", QPoint(1500, 1000), QPoint(1500, 930)},
        {"bottom-right corner", QPoint(2559, 1023), QPoint(2439, 953)},
        {"no pointer: centred", std::nullopt, QPoint(1860, 477)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuOrigin(c.pointer, area, menuSize), c.expected) << c.name;
}

TEST(MenuOrigin, KeepsAMenuLargerThanTheScreenAtItsTopLeft) {
    // Opening backwards would give 90 - 120 = -30 and centring (100 - 120) / 2 = -10; both must
    // end at 0 so that the menu's beginning stays visible.
    EXPECT_EQ(menuOrigin(QPoint(90, 40), QRect(0, 0, 100, 50), menuSize), QPoint(0, 0));
    EXPECT_EQ(menuOrigin(std::nullopt, QRect(0, 0, 100, 50), menuSize), QPoint(0, 0));
}

TEST(CoverLayout, FollowsThePlatformTheScreensAndTheDesktop) {
    const QList<QSize> one{{1280, 1024}};
    const QList<QSize> two{{1280, 1024}, {1280, 1024}};
    const QList<QSize> unlike{{1280, 1024}, {1920, 1080}};
    const struct {
        bool wayland;
        QList<QSize> screens;
        const char* desktops;
        bool sway;
        bool swayTold;
        CoverLayout layout;
    } cases[] = {
        // X windows go where they are put, on every desktop but sway.
        {false, one, "GNOME", false, false, CoverLayout::Floating},
        {false, two, "KDE", false, false, CoverLayout::Floating},
        {true, one, "", true, false, CoverLayout::Floating},
        {true, one, "KDE", false, false, CoverLayout::Floating},
        {true, two, "KDE", false, false, CoverLayout::FullScreen},
        {true, two, "", false, false, CoverLayout::FullScreen},
        // sway shows black around full-screen windows and centres every floating one on the
        // focused screen; one cover of one size fits every screen only when they are alike,
        // else it takes the size of the screen that sway names. Without that answer X
        // covers lie as before, right where the screens are alike.
        {true, two, "", true, false, CoverLayout::FloatingOnFocus},
        {true, two, "", true, true, CoverLayout::FloatingOnFocus},
        {true, unlike, "", true, true, CoverLayout::FloatingOnFocus},
        {true, unlike, "", true, false, CoverLayout::FullScreen},
        {false, unlike, "", true, true, CoverLayout::FloatingOnFocus},
        {false, two, "", true, false, CoverLayout::Floating},
        // GNOME Shell hides its top bar under a full-screen window and puts a new window on
        // the pointer's screen, however many there are.
        {true, one, "GNOME", false, false, CoverLayout::WorkArea},
        {true, two, "GNOME", false, false, CoverLayout::WorkArea},
        {true, unlike, "ubuntu:GNOME", false, false, CoverLayout::WorkArea},
        {true, two, "XGNOME", false, false, CoverLayout::FullScreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coverLayout(c.wayland, c.screens, c.desktops, c.sway, c.swayTold), c.layout)
            << c.desktops << (c.sway ? " sway" : "") << (c.swayTold ? " (told)" : "") << ", "
            << c.screens.size() << " screens" << (c.wayland ? ", Wayland" : ", X");
}

// The menu opens inside a cover where the pointer was seen (centred without one), whole,
// whether or not it was laid out there ahead, and once closed it is the same window of the
// same owner as before.
TEST(ScreenCover, ShowsTheMenuWhereThePointerWasSeenAndGivesItBackAfterAChoice) {
    QWidget owner;
    QMenu menu(&owner);
    QAction* first = menu.addAction(QStringLiteral("&Eins"));
    menu.addAction(QStringLiteral("&Zwei"));
    int chosen = 0;
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* action) {
        EXPECT_EQ(action, first);
        ++chosen;
    });
    const Qt::WindowFlags flags = menu.windowFlags();

    for (const bool ahead : {false, true}) {
        ScreenCover cover;
        const std::optional<QPoint> pointer = cover.waitForPointer(20, 20);
        if (ahead)
            cover.layOut(menu);
        QWidget* shownIn = nullptr;
        QPoint shownAt;
        QSize shownSize;
        QTimer::singleShot(0, [&] {
            shownIn = menu.parentWidget();
            shownAt = menu.pos();
            shownSize = menu.size();
            first->trigger();
        });
        cover.exec(menu);

        ASSERT_NE(shownIn, nullptr);
        EXPECT_NE(shownIn, &owner);
        EXPECT_EQ(shownSize, menu.sizeHint());
        EXPECT_EQ(shownAt, menuOrigin(pointer, shownIn->rect(), shownSize));
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(menu.parentWidget(), &owner);
        EXPECT_EQ(menu.windowFlags(), flags);
    }
    EXPECT_EQ(chosen, 2);
}

// Covers that go without showing the menu laid out in them give it back rather than take it
// down with them.
TEST(ScreenCover, GivesBackAMenuLaidOutInItThatNeverShowed) {
    QWidget owner;
    QMenu menu(&owner);
    menu.addAction(QStringLiteral("&Eins"));
    const Qt::WindowFlags flags = menu.windowFlags();
    {
        ScreenCover cover;
        cover.layOut(menu);
        EXPECT_NE(menu.parentWidget(), &owner);
    }
    EXPECT_EQ(menu.parentWidget(), &owner);
    EXPECT_EQ(menu.windowFlags(), flags);
}

TEST(ScreenCover, EscapeAndAClickBesideTheMenuCloseItWithoutAChoice) {
    QMenu menu;
    menu.addAction(QStringLiteral("&Eins"));
    int chosen = 0;
    QObject::connect(&menu, &QMenu::triggered, [&] { ++chosen; });
    for (const bool byKey : {true, false}) {
        ScreenCover cover;
        cover.waitForPointer(20, 20);
        QTimer::singleShot(0, [&] {
            QWidget* shownIn = menu.parentWidget();
            ASSERT_NE(shownIn, nullptr);
            if (byKey) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&menu, &escape);
            } else {
                // A menu's geometry is relative to its parent, so this point, 20 pixels beyond the
                // bottom-right corner, goes to the parent as it is.
                const QPointF beside(menu.geometry().right() + 20, menu.geometry().bottom() + 20);
                QMouseEvent click(QEvent::MouseButtonPress, beside, shownIn->mapToGlobal(beside),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(shownIn, &click);
            }
        });
        cover.exec(menu);
        EXPECT_FALSE(menu.isVisible()) << (byKey ? "Esc" : "click");
        EXPECT_EQ(menu.parentWidget(), nullptr);
    }
    EXPECT_EQ(chosen, 0);
}

} // namespace
