#include "WineFixture.h"

#include <QFileInfo>
#include <QtPrinters.h>

namespace {

const QString Key = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnel";
const QByteArray Entries = "[Werkzeuge]\r\nEditor=\"notepad.exe\"\r\n";

// The registration lives in the prefix's registry, which every test of the run shares: each
// test registers its own copy of the program first.
class Uninstall : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        if (HasFatalFailure())
            return;
        // A start that ends in the popup registers the program too.
        ASSERT_FALSE(startMenu({"Werkzeuge"}).isEmpty()) << "no menu";
        session().xdotool({"key", "Escape"});
        ASSERT_EQ(sandbox().finish(30000), 0);
    }
    QByteArray startingEntries() const override { return Entries; }
    QStringList registration() const {
        const QString program = wine::windowsPath(sandbox().executable());
        return {"DisplayName: REG_SZ Tarnello",
                "UninstallString: REG_SZ \"" + program + "\" /uninstall"};
    }
};

TEST_F(Uninstall, AStartRegistersTheProgramAndAYesRemovesItWithTheEntryFile) {
    ASSERT_EQ(wine::registryKey(Key), registration());

    sandbox().start({"/uninstall"});
    ASSERT_TRUE(session().answer("^Warnung$", "Return")); // "&Ja" is the default button
    ASSERT_TRUE(session().answer("^Deinstallation abgeschlossen$", "Return"));
    EXPECT_EQ(sandbox().finish(30000), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox().entryFile()));
    EXPECT_EQ(wine::registryKey(Key), std::nullopt);
}

TEST_F(Uninstall, ANoChangesNothing) {
    for (const char* key : {"n", "Escape"}) {
        SCOPED_TRACE(key);
        sandbox().start({"/uninstall"});
        ASSERT_TRUE(session().answer("^Warnung$", key));
        // A closing message would keep it running.
        EXPECT_EQ(sandbox().finish(30000), 0);
        EXPECT_EQ(readFile(sandbox().entryFile()), Entries);
        EXPECT_EQ(wine::registryKey(Key), registration());
    }
}

} // namespace
