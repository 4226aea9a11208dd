/*
 * Writes, overwrites and removes an uninstall entry through SetUninstallEntry and reads the result
 * back from the registry. One overload takes the list of hives to try, which lets a test put
 * refusing ones in; the other works on the platform's own. The boolean argument selects removal
 * instead of writing. Where the registry is a file, the fixture moves it into a temporary
 * directory, and a key name holding the process id keeps parallel test programs apart.
 */
#include "app/UninstallEntry.h"

#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A hive that may be read but refuses every write, as the machine's hive does for a user
// without the right to write there.
class RefusingRegistry final : public Registry {
public:
    // Takes ownership of the wrapped hive. Reads still reach it, so a test can look through the
    // wrapper and see that nothing was written.
    explicit RefusingRegistry(std::unique_ptr<Registry> inner) : m_inner(std::move(inner)) {}
    bool createKey(const QString&) override { return false; }
    bool setString(const QString&, const QString&, const QString&) override { return false; }
    std::optional<QString> readString(const QString& key, const QString& name) override {
        return m_inner->readString(key, name);
    }
    bool keyExists(const QString& key) override { return m_inner->keyExists(key); }
    std::optional<QStringList> subKeys(const QString& key) override {
        return m_inner->subKeys(key);
    }
    bool deleteKey(const QString&) override { return false; }

private:
    std::unique_ptr<Registry> m_inner;
};

class UninstallEntry : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    void TearDown() override {
        // Removal has to come before the variable is unset, or it would work on the user's real
        // data directory instead of the temporary one.
        SetUninstallEntry("Tarnello", QString(), true, keyName);
        qunsetenv("XDG_DATA_HOME");
    }
    // Windows has one registry for every test program that runs at the same time.
    const QString keyName =
        QStringLiteral("Tarnel-test-%1").arg(QCoreApplication::applicationPid());
    // Members are initialised in the order of their declaration, so this has to stay below
    // keyName.
    const QString key = UninstallKey + "\\" + keyName;
    QTemporaryDir home;
};

TEST_F(UninstallEntry, WritesBothValuesAndOverwritesThemOnTheNextStart) {
    SetUninstallEntry("Tarnello", uninstallCommand("/alt/tarnello"), false, keyName);
    // The blank in the new path shows why the command is stored with quotes around the program:
    // without them the path would split in two.
    SetUninstallEntry("Tarnello", uninstallCommand("/neu/mit blank/tarnello"), false, keyName);
    auto registry = Registry::localMachine();
    EXPECT_EQ(registry->readString(key, "DisplayName"), "Tarnello");
    EXPECT_EQ(registry->readString(key, "UninstallString"),
              "\"/neu/mit blank/tarnello\" /uninstall");
}

TEST_F(UninstallEntry, RemovalDeletesTheKeyWithEverythingBelowItAndKeepsItsNeighbours) {
    SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), false, keyName);
    auto registry = Registry::localMachine();
    ASSERT_TRUE(registry->createKey(key + "\\A\\Tief"));
    ASSERT_TRUE(registry->createKey(key + "\\B"));
    // This key's name begins with the whole name of the removed one, so a deletion that merely
    // compared prefixes would take it too.
    ASSERT_TRUE(registry->createKey(key + "-Nachbar"));

    SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), true, keyName);
    EXPECT_FALSE(registry->keyExists(key));
    EXPECT_FALSE(registry->keyExists(key + "\\A"));
    EXPECT_TRUE(registry->keyExists(key + "-Nachbar"));
    // TearDown removes only the entry itself, so the neighbour has to be deleted here.
    registry->deleteKey(key + "-Nachbar");
}

TEST_F(UninstallEntry, RemovalOfAMissingEntryIsQuiet) {
    EXPECT_NO_THROW(SetUninstallEntry("Tarnello", QString(), true, keyName));
}

TEST_F(UninstallEntry, NoHiveThatTakesTheEntryRaisesTheErrorNamingDisplayName) {
    std::vector<std::unique_ptr<Registry>> hives;
    // Each hive is moved out of the returned list into a wrapper, which leaves no hive to fall
    // back on.
    for (auto& hive : Registry::hives())
        hives.push_back(std::make_unique<RefusingRegistry>(std::move(hive)));
    try {
        SetUninstallEntry(hives, "Tarnello", uninstallCommand("/x/tarnello"), false, keyName);
        FAIL() << "no error raised";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.message(), "Fehler beim Setzen der Daten für 'DisplayName'");
    }
}

TEST_F(UninstallEntry, UnwritableRegistryFileRaisesTheErrorNamingDisplayName) {
    if (QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "the registry is a file only where the system has none";
    // A plain file now occupies the name tarnello in the data directory, so nothing can be created
    // below it. Unlike withdrawn permissions, this also stops a user with full rights.
    QFile blocker(home.filePath("tarnello"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        SetUninstallEntry("Tarnello", uninstallCommand("/x/tarnello"), false, keyName);
        FAIL() << "no error raised";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.message(), "Fehler beim Setzen der Daten für 'DisplayName'");
    }
}

// A user who may not write the machine's hive is registered in the user's own, and the
// uninstall removes the entry from every hive.
TEST_F(UninstallEntry, RefusedMachineHiveFallsBackToTheUsersAndRemovalClearsBoth) {
    auto hives = Registry::hives();
    if (hives.size() < 2)
        GTEST_SKIP() << "this platform has one hive";
    const QString command = uninstallCommand("C:\\Tools\\tarnello.exe");
    // The old front hive is moved into the wrapper before the slot is assigned, so the list keeps
    // its length and order.
    hives.front() = std::make_unique<RefusingRegistry>(std::move(hives.front()));
    SetUninstallEntry(hives, "Tarnello", command, false, keyName);
    EXPECT_FALSE(hives.front()->keyExists(key));
    EXPECT_EQ(hives.back()->readString(key, "DisplayName"), "Tarnello");
    EXPECT_EQ(hives.back()->readString(key, "UninstallString"), command);

    // With the right to write there, the machine's hive takes it.
    SetUninstallEntry("Tarnello", command, false, keyName);
    EXPECT_EQ(Registry::localMachine()->readString(key, "UninstallString"), command);

    // By now the user's hive holds the entry from the fallback and the machine's hive the one from
    // the second call, so a removal that stopped at the first hit would leave one behind.
    SetUninstallEntry("Tarnello", QString(), true, keyName);
    for (const auto& hive : Registry::hives())
        EXPECT_FALSE(hive->keyExists(key));
}

} // namespace
