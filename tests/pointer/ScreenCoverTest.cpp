/*
 * Runs real menus through ScreenCover and checks where they show and what state they are left in.
 * Each round waits for the pointer, may lay the menu out ahead, and then calls exec, which blocks
 * until the menu closes. What happens while the menu is open therefore runs from a zero timer set
 * before exec.
 */
#include "pointer/ScreenCover.h"

#include "pointer/MenuOrigin.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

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
    // Moving a widget to another parent can change its window flags, so they are compared as well
    // as the parent.
    const Qt::WindowFlags flags = menu.windowFlags();

    for (const bool ahead : {false, true}) {
        ScreenCover cover;
        const std::optional<QPoint> pointer = cover.waitForPointer(20, 20);
        if (ahead)
            cover.layOut(menu);
        QWidget* shownIn = nullptr;
        QPoint shownAt;
        QSize shownSize;
        // Position, size and parent have to be read while the menu is open, since exec has given
        // it back by the time it returns.
        QTimer::singleShot(0, [&] {
            shownIn = menu.parentWidget();
            shownAt = menu.pos();
            shownSize = menu.size();
            first->trigger();
        });
        cover.exec(menu);

        // Still null if the menu closed before the timer fired; the checks below would then
        // dereference it.
        ASSERT_NE(shownIn, nullptr);
        EXPECT_NE(shownIn, &owner);
        EXPECT_EQ(shownSize, menu.sizeHint());
        EXPECT_EQ(shownAt, menuOrigin(pointer, shownIn->rect(), shownSize));
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(menu.parentWidget(), &owner);
        EXPECT_EQ(menu.windowFlags(), flags);
    }
    // One choice from each of the two rounds, so none was lost or reported twice.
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
        // The inner block destroys the cover while menu and owner still live, so that the checks
        // after it see what the destructor did.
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
                // The menu's geometry is in its parent's coordinates, which are also those of the
                // cover that gets the click; 20 pixels past the bottom-right corner is outside the
                // menu.
                const QPointF beside(menu.geometry().right() + 20, menu.geometry().bottom() + 20);
                QMouseEvent click(QEvent::MouseButtonPress, beside, shownIn->mapToGlobal(beside),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(shownIn, &click);
            }
        });
        cover.exec(menu);
        EXPECT_FALSE(menu.isVisible()) << (byKey ? "Esc" : "click");
        // This menu had no owner, so being given back means having no parent again.
        EXPECT_EQ(menu.parentWidget(), nullptr);
    }
    EXPECT_EQ(chosen, 0);
}

} // namespace
