#include "Sandbox.h"
#include "ScreenReader.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

namespace {

// On a Wayland desktop the accessibility bus is known only through the session bus, and Qt's
// bridge comes up after the menu has opened inside its cover: a screen reader hears the list
// and its first entry all the same.
TEST(WaylandAccessibility, AScreenReaderHearsTheListAndItsFirstEntryAsTheMenuOpens) {
    WaylandSession session;
    ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
    session.setPlatform("wayland");
    ScreenReader reader(session, false);
    ASSERT_TRUE(reader.ok()) << "no session bus";
    ASSERT_TRUE(reader.start(true));
    Sandbox sandbox(reader);
    sandbox.writeEntryFile("[Werkzeuge]\r\nbeta=\"/bin/true\"\r\nAlpha=\"/bin/true\"\r\n");
    ASSERT_TRUE(session.movePointer(QPoint(300, 200)));
    const qint64 pid = sandbox.start({"Werkzeuge"}).processId();

    const std::optional<AccessibleNode> first = reader.nextFocus(pid);
    ASSERT_TRUE(first) << "no focus event as the menu opened";
    EXPECT_EQ(first->role, "menu item");
    EXPECT_EQ(first->name, "Alpha");
    EXPECT_EQ(first->parentName, "Werkzeuge");
    ASSERT_TRUE(session.press({"Down"}));
    const std::optional<AccessibleNode> next = reader.nextFocus(pid);
    ASSERT_TRUE(next) << "no focus event on Down";
    EXPECT_EQ(next->name, "beta");
    ASSERT_TRUE(session.press({"Escape"}));
    EXPECT_EQ(sandbox.finish(5000), 0);
}

} // namespace
