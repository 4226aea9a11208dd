/*
 * Exercises the window menu without popping it up: actions are fetched by command number and
 * triggered directly. Commands arrive only through the event loop, so both tests call
 * processEvents() between a trigger and the check of its effect. The first test collects commands
 * in a callback, the second lets them act on a shown window.
 */
#include "platform/WindowMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowMenuTest, OffersMoveMinimiseCloseAndAppendedItemsEachWithItsCommand) {
    QWidget window;
    QList<int> dispatched;
    WindowMenu menu(&window, [&](int command) { dispatched.append(command); });
    QAction* info = menu.appendItem(0xF200, "&Info");

    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->text());
    // Compares order and count too: an appended item comes after the standard three.
    EXPECT_EQ(texts, (QStringList{"&Verschieben", "Mi&nimieren", "&Schließen", "&Info"}));
    EXPECT_EQ(menu.item(0xF200), info);
    EXPECT_EQ(menu.defaultAction(), menu.item(WindowMenu::SC_CLOSE));
    EXPECT_EQ(menu.item(0xF201), nullptr);

    // Triggered in a different order from the menu's, so the comparison below proves that delivery
    // follows the triggers.
    for (int command : {0xF200, WindowMenu::SC_MOVE, WindowMenu::SC_CLOSE})
        menu.item(command)->trigger();
    // Handed on once the menu's own handling is over, not from inside it.
    EXPECT_TRUE(dispatched.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatched, (QList<int>{0xF200, WindowMenu::SC_MOVE, WindowMenu::SC_CLOSE}));
    EXPECT_TRUE(dispatched.size() == 3);
}

TEST(WindowMenuTest, StandardCommandsDoWhatTheySayAndOthersNothing) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_FALSE(WindowMenu::handleStandardCommand(&window, 0xF200));
    // A number just beside a standard command must be refused as well, leaving the window
    // untouched.
    EXPECT_FALSE(WindowMenu::handleStandardCommand(&window, WindowMenu::SC_CLOSE + 1));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    EXPECT_TRUE(WindowMenu::handleStandardCommand(&window, WindowMenu::SC_MINIMIZE));
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();

    // Without a callback of its own the menu does the standard thing.
    WindowMenu menu(&window);
    menu.item(WindowMenu::SC_CLOSE)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
