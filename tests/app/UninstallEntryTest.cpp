#include "app/UninstallEntry.h"

#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UninstallEntry : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    const QString key = UninstallKey + "\\Tarnel";
    QTemporaryDir home;
};

TEST_F(UninstallEntry, WritesBothValuesAndOverwritesThemOnTheNextStart) {
    SetUninstallEntry("Tarnello", uninstallCommand("/alt/tarnello"), false, "Tarnel");
    SetUninstallEntry("Tarnello", uninstallCommand("/neu/mit blank/tarnello"), false, "Tarnel");
    auto registry = Registry::localMachine();
    EXPECT_EQ(registry->readString(key, "DisplayName"), "Tarnello");
    EXPECT_EQ(registry->readString(key, "UninstallString"),
              "\"/neu/mit blank/tarnello\" /uninstall");
}

TEST_F(UninstallEntry, RemovalDeletesTheKeyWithEverythingBelowItAndKeepsItsNeighbours) {
    SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), false, "Tarnel");
    auto registry = Registry::localMachine();
    ASSERT_TRUE(registry->createKey(key + "\\A\\Tief"));
    ASSERT_TRUE(registry->createKey(key + "\\B"));
    ASSERT_TRUE(registry->createKey(UninstallKey + "\\Anderes"));

    SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), true, "Tarnel");
    EXPECT_FALSE(registry->keyExists(key));
    EXPECT_FALSE(registry->keyExists(key + "\\A"));
    EXPECT_TRUE(registry->keyExists(UninstallKey + "\\Anderes"));
}

TEST_F(UninstallEntry, RemovalOfAMissingEntryIsQuiet) {
    EXPECT_NO_THROW(SetUninstallEntry("Tarnello", QString(), true, "Tarnel"));
}

TEST_F(UninstallEntry, UnwritableRegistryRaisesTheErrorNamingDisplayName) {
    QFile blocker(home.filePath("tarnello"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), false, "Tarnel");
        FAIL() << "no error raised";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.message(), "Fehler beim Setzen der Daten für 'DisplayName'");
    }
}

} // namespace
