#include "WineFixture.h"

#include <QtPrinters.h>

namespace {

class Popup : public WineTest {
protected:
    // Out of order and in other letter cases; runs of blanks part the arguments like one,
    // and a doubled quote inside quotes is one quote.
    QByteArray startingEntries() const override {
        return "[Werkzeuge]\r\n" + entry("beta", " eins   \"zwei drei\"") +
               entry("Alpha", "alpha") + entry("gamma", "\"sag \"\"hallo\"\" laut\"");
    }
};

TEST_F(Popup, OpensAtThePointerAndStartsTheClickedEntryInItsDirectory) {
    const QString menu = startMenu({"werkzeuge"}, {300, 200});
    ASSERT_FALSE(menu.isEmpty()) << "no menu";
    const QString geometry = session().xdotool({"getwindowgeometry", "--shell", menu});
    EXPECT_TRUE(geometry.contains("X=300\nY=200\n")) << geometry.toStdString();
    EXPECT_TRUE(session().windowsNamed("Einträge hinzufügen").isEmpty());

    // The first item, Alpha, lies right below the menu's top edge.
    session().xdotool({"mousemove", "--sync", "330", "210"});
    session().xdotool({"click", "1"});
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, started("alpha"));
}

TEST_F(Popup, KeysChooseAnEntryOrNothingWithoutAClickFirst) {
    struct Case {
        const char* key;
        QString record;
    };
    const Case cases[] = {
        {"b", started("eins \"zwei drei\"")},
        {"g", started("\"sag \"hallo\" laut\"")},
        {"Escape", ""},
        {"r", ""}, // Abb&rechen: A and B are taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString menu = startMenu({"Werkzeuge"});
        ASSERT_FALSE(menu.isEmpty()) << "no menu";
        // Plain keys go where the keyboard is: the menu must have taken it by itself.
        const std::string focus = focusReport(menu);
        session().xdotool({"key", c.key});
        QString record;
        ASSERT_EQ(finishLaunch(record), 0) << focus;
        EXPECT_EQ(record, c.record);
    }
}

} // namespace
