/*
 * Checks the registry that is kept as a text file in the user's data directory. The fixture points
 * XDG_DATA_HOME at a temporary folder before a test calls Registry::localMachine(), and the tests
 * then compare what the calls return with the bytes and the modification time of registry.reg. A
 * second suite leaves that variable without a usable path and looks for the file below HOME. Both
 * are skipped on Windows.
 */
#include "platform/Registry.h"

#include "ScopedEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Six levels deep, so creating it in an empty registry also writes blocks for its five parents.
const QString UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnel";

class FileRegistry : public testing::Test {
protected:
    // A skip or a fatal failure in here keeps the test body from running, so no test gets as far
    // as the registry without its own folder.
    void SetUp() override {
        // On Windows the hive is the real one; these tests are about the file.
        if (QSysInfo::productType() == QLatin1String("windows"))
            GTEST_SKIP() << "the registry is a file only where the system has none";
        ASSERT_TRUE(m_dir.isValid());
        m_env.emplace("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    }

    QString filePath() const { return m_dir.filePath("tarnello/registry.reg"); }

    // Returns a marker when the file cannot be opened, so that a missing file is not mistaken for
    // an empty one.
    QByteArray fileContent() const {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The folder is made first, because opening a file for writing does not create it. The QFile
    // closes on return, which puts the content on disk before the registry reads it.
    void writeFile(const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("tarnello")));
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    QTemporaryDir m_dir;
    // Optional, because it can be set only once the folder is known to be valid. Declared after
    // m_dir, it is destroyed before the folder is removed.
    std::optional<ScopedEnv> m_env;
};

TEST_F(FileRegistry, UninstallEntryFileText) {
    auto registry = Registry::localMachine();
    ASSERT_TRUE(registry->createKey(UninstallKey));
    ASSERT_TRUE(registry->setString(UninstallKey, "DisplayName", "Tarnello"));
    ASSERT_TRUE(
        registry->setString(UninstallKey, "UninstallString", "\"/some path/tarnello\" /uninstall"));
    // There is no separate saving step: each successful call has already reached the file.
    EXPECT_EQ(
        fileContent(),
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnel]"
        "\r\n"
        "\"DisplayName\"=\"Tarnello\"\r\n"
        "\"UninstallString\"=\"\\\"/some path/tarnello\\\" /uninstall\"\r\n"
        "\r\n");
    // Another process sees the same entry.
    EXPECT_EQ(Registry::localMachine()->readString(UninstallKey, "uninstallstring"),
              "\"/some path/tarnello\" /uninstall");
}

TEST_F(FileRegistry, KeysAndValues) {
    auto registry = Registry::localMachine();
    EXPECT_FALSE(registry->keyExists("A"));
    // Without a file not even the root has a list; an empty one would mean a key without children.
    EXPECT_EQ(registry->subKeys(""), std::nullopt);
    EXPECT_FALSE(registry->setString("A", "v", "1")) << "no file yet";
    // The refused call must not leave an empty file behind either.
    EXPECT_FALSE(QFileInfo::exists(filePath()));

    ASSERT_TRUE(registry->createKey("A\\B\\C"));
    // Matches the existing A in another case, so D joins B below it instead of starting a second
    // key.
    ASSERT_TRUE(registry->createKey("a\\D"));
    EXPECT_TRUE(registry->keyExists("A\\b"));
    EXPECT_EQ(registry->subKeys("A"), QStringList({"B", "D"}));
    EXPECT_EQ(registry->subKeys("A\\B\\C"), QStringList());
    EXPECT_EQ(registry->subKeys("A\\X"), std::nullopt);

    EXPECT_TRUE(registry->setString("A\\B", "v", "1"));
    // Replaces the value just set, since both the path and the name match in any case.
    EXPECT_TRUE(registry->setString("a\\b", "V", "2"));
    EXPECT_EQ(registry->readString("A\\B", "v"), "2");
    EXPECT_EQ(registry->readString("A\\B", "w"), std::nullopt);
    EXPECT_EQ(registry->readString("A\\X", "v"), std::nullopt);
    EXPECT_FALSE(registry->setString("A\\X", "v", "1"));
    // The failed setString must not have created the key on the way.
    EXPECT_FALSE(registry->keyExists("A\\X"));

    EXPECT_FALSE(registry->deleteKey("A\\B")) << "it still has C";
    EXPECT_TRUE(registry->keyExists("A\\B"));
    EXPECT_TRUE(registry->deleteKey("A\\B\\C"));
    EXPECT_TRUE(registry->deleteKey("A\\B"));
    // The key is gone by now, and deleting a missing key is reported as a failure.
    EXPECT_FALSE(registry->deleteKey("A\\B"));
    EXPECT_FALSE(registry->keyExists("A\\B"));
    EXPECT_EQ(registry->subKeys("A"), QStringList({"D"}));
}

// A plain file stands where the registry's folder has to be, so registry.reg cannot be created.
// Unlike withdrawn permissions, this stops the superuser as well.
TEST_F(FileRegistry, BlockedDirectoryCannotBeWritten) {
    QFile blocker(m_dir.filePath("tarnello"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a directory");
    blocker.close();

    auto registry = Registry::localMachine();
    EXPECT_FALSE(registry->createKey(UninstallKey));
    EXPECT_FALSE(registry->setString(UninstallKey, "DisplayName", "Tarnello"));
    EXPECT_FALSE(registry->keyExists(UninstallKey));
    // The blocking file must survive the failed calls with its content.
    QFile check(m_dir.filePath("tarnello"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "not a directory");
}

TEST_F(FileRegistry, NothingChangedNothingWritten) {
    // Line ends and spacing of the user's own file stay as they are when no value changes.
    const QByteArray original =
        "REGEDIT4\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Tarnel]\n"
        "\"DisplayName\" = \"Tarnello\"\n"
        "\"UninstallString\"=\"\\\"/p/tarnello\\\" /uninstall\"\n";
    writeFile(original);
    // So far back that no write during the test could produce the same time, however coarse the
    // file system's clock.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }

    auto registry = Registry::localMachine();
    // The second round repeats the calls on the same object, as the first must not have left
    // anything that is written later.
    for (int start = 0; start < 2; ++start) {
        EXPECT_TRUE(registry->createKey(UninstallKey));
        EXPECT_TRUE(registry->setString(UninstallKey, "DisplayName", "Tarnello"));
        EXPECT_TRUE(
            registry->setString(UninstallKey, "UninstallString", "\"/p/tarnello\" /uninstall"));
    }
    // The time shows a rewrite even if it produced the same bytes.
    EXPECT_EQ(QFileInfo(filePath()).lastModified(), past);
    EXPECT_EQ(fileContent(), original);

    // A real change is written, and the rest of the file comes along.
    EXPECT_TRUE(registry->setString(UninstallKey, "UninstallString", "\"/q/tarnello\" /uninstall"));
    EXPECT_NE(QFileInfo(filePath()).lastModified(), past);
    // The untouched line keeps the blanks around its =, but a written file has CR LF throughout,
    // so its end has changed.
    EXPECT_TRUE(fileContent().contains("\"DisplayName\" = \"Tarnello\"\r\n"));
    EXPECT_EQ(registry->readString(UninstallKey, "UninstallString"), "\"/q/tarnello\" /uninstall");
}

struct DataHomeCase {
    const char* name;
    // Without a value the variable is unset, which is a different case from one that is set but
    // empty.
    std::optional<QByteArray> xdgDataHome;
};

class FileRegistryLocation : public testing::TestWithParam<DataHomeCase> {};

TEST_P(FileRegistryLocation, FallsBackToTheHomeDirectory) {
    if (QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "the registry is a file only where the system has none";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME is redirected too, so that the fallback does not write into the real home directory.
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    const ScopedEnv dataEnv("XDG_DATA_HOME", GetParam().xdgDataHome);

    // Neither .local/share nor the registry's folder exists yet, so this call has to create the
    // whole path.
    ASSERT_TRUE(Registry::localMachine()->createKey("A"));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(".local/share/tarnello/registry.reg")));
    // A relative value used as it stands would have put the folder below the current directory.
    EXPECT_FALSE(QFileInfo::exists("relative/tarnello"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileRegistryLocation,
                         testing::Values(DataHomeCase{"Unset", std::nullopt},
                                         DataHomeCase{"Empty", QByteArray()},
                                         DataHomeCase{"Relative", QByteArray("relative")}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
