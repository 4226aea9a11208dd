#include "WineFixture.h"

#include <QtPrinters.h>

namespace {

// The editor's "&Info" lives in its window's real system menu: choosing it sends the window
// the system command, which must reach the editor and open the about dialog.
class SystemMenu : public WineTest {
protected:
    // Chooses the item `command` of the window titled `title`, as Windows does when the user
    // picks it, and returns what the tool saw of the item.
    QString choose(const QString& title, const QString& command) {
        return session().run("wine", {wine::sysmenuExe(), title, command, "choose"});
    }
};

TEST_F(SystemMenu, ChoosingInfoOpensTheAboutDialogAndOtherCommandsDoNot) {
    sandbox().start({});
    ASSERT_FALSE(session().waitForWindowNamed("^Einträge hinzufügen$").isEmpty());

    // A command of nobody's: nothing opens.
    choose("Einträge hinzufügen", "F210");
    EXPECT_TRUE(session().windowsNamed("^Info$").isEmpty());

    choose("Einträge hinzufügen", "F200");
    const QString info = session().waitForWindowNamed("^Info$");
    ASSERT_FALSE(info.isEmpty()) << "no about dialog";
    EXPECT_EQ(session().windowsNamed("^Info$").size(), 1);
}

} // namespace
