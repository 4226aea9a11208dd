/*
 * Follows which entry list the built program uses while its own directory is closed to writing.
 * The fixture prepares a recording script and the administrators' list, then closes the directory.
 * Each test drives real windows by key or click and judges by the files left behind: the script's
 * record shows which arguments a chosen entry received. Without an X server the tests are skipped.
 */
#include "InstanceWindow.h"
#include "Sandbox.h"
#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether something listens at the local socket `path`.
bool listening(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must leave room for a closing zero, which the zeroed address supplies: with the 108
    // bytes Linux gives sun_path, 107 pass and 108 do not.
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

// The program in a directory that its user may not write, as a copy in a system directory
// would be; the owner's missing write bit closes it to root too.
class UsersList : public ::testing::Test {
protected:
    // Whatever is created directly in the sandbox directory must exist before the last step closes
    // it; work keeps its own permissions and stays writable.
    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(QDir(sandbox.dir()).mkpath("work"));
        QFile script(recorder());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument gets its own brackets: alle and eigene give [alle][eigene], a single
        // argument with a blank would give [alle eigene]. The rename comes last, so a record that
        // exists is complete.
        script.write("#!/bin/sh\nprintf '[%s]' \"$@\" > \"" + record().toUtf8() + ".tmp\"\nmv \"" +
                     record().toUtf8() + ".tmp\" \"" + record().toUtf8() + "\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        sandbox.writeEntryFile(administrators);
        ASSERT_TRUE(QFile::setPermissions(sandbox.dir(), Closed));
    }
    void TearDown() override {
        if (instance.state() != QProcess::NotRunning) {
            instance.kill();
            instance.waitForFinished(3000);
        }
        // The sandbox's temporary directory is removed after this, when the fixture is destroyed,
        // and that needs the write bit back.
        QFile::setPermissions(sandbox.dir(), Closed | QFile::WriteOwner);
    }

    QString recorder() const { return sandbox.dir() + "/work/rec.sh"; }
    QString record() const { return sandbox.dir() + "/work/record.txt"; }
    // What an entry started from the popup got as its arguments.
    QByteArray popupStarts() {
        // An earlier record would end the wait below at once and pass for the new one.
        QFile::remove(record());
        QProcess& popup = sandbox.start({"Werkzeuge"});
        if (!X11Session::waitFor(
                [&] { return !session.windowsOfPid(popup.processId()).isEmpty(); }))
            return "no menu";
        session.xdotool({"key", "a"});
        if (sandbox.finish() != 0)
            return "no exit code 0";
        // The script may still be running when the program has ended. A wait that fails is left
        // for the caller's comparison to show.
        X11Session::waitFor([&] { return QFileInfo::exists(record()); }, 5000);
        return readFile(record());
    }

    static constexpr auto Closed =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // The order of these members matters: the sandbox keeps a reference to the session, and
    // administrators takes its path from the sandbox.
    X11Session session;
    Sandbox sandbox{session};
    QProcess instance;
    // Only the command has alle directly before a quote, the comment line does not, so replacing
    // that text later changes one place.
    const QByteArray administrators = "; Für alle\r\n[Werkzeuge]\r\nAufnahme=\"" +
                                      recorder().toUtf8() +
                                      " alle\"\r\n[Zeitvertreib]\r\nDame=dame\r\n";
};

TEST_F(UsersList, TheListBesideIsReadThenCopiedOnTheFirstEditAndOnlyTheCopyUninstalled) {
    EXPECT_EQ(popupStarts(), "[alle]");
    EXPECT_FALSE(QFileInfo::exists(sandbox.usersEntryFile()));

    sandbox.start({});
    const QString editor = session.waitForWindowNamed("^Einträge hinzufügen$");
    ASSERT_FALSE(editor.isEmpty());
    session.xdotool({"windowactivate", "--sync", editor});
    session.clickAt(editor, 60, 46);  // the parameter Werkzeuge, sorted before Zeitvertreib
    session.clickAt(editor, 230, 46); // its entry
    session.clickAt(editor, 470, 50); // the command line
    session.xdotool({"key", "End"});
    session.xdotool({"type", "--delay", "10", " eigene"});
    const QByteArray expected = "Aufnahme=\"" + recorder().toUtf8() + " alle eigene\"\r\n";
    // The editor is still open here, so the edit must reach the file without a close; a save
    // holding only part of the typed text does not match.
    EXPECT_TRUE(X11Session::waitFor([&] {
        return readFile(sandbox.usersEntryFile()).contains(expected);
    })) << readFile(sandbox.usersEntryFile()).toStdString();
    session.closeWindow(editor);
    ASSERT_EQ(sandbox.finish(), 0);
    // The copy holds everything the administrator's list held; that list stays as it was.
    EXPECT_EQ(readFile(sandbox.usersEntryFile()),
              QByteArray(administrators).replace(" alle\"", " alle eigene\""))
        << readFile(sandbox.usersEntryFile()).toStdString();
    EXPECT_EQ(readFile(sandbox.entryFile()), administrators);
    EXPECT_EQ(popupStarts(), "[alle][eigene]");

    sandbox.start({"/uninstall"});
    ASSERT_TRUE(session.answer("^Warnung$", "Return"));
    ASSERT_TRUE(session.answer("^Deinstallation abgeschlossen$", "Return"));
    EXPECT_EQ(sandbox.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox.configHome() + "/tarnello"));
    EXPECT_EQ(readFile(sandbox.entryFile()), administrators);
    EXPECT_FALSE(readFile(sandbox.registryFile()).contains("Tarnel]"));
}

// The instance runs each request with its client's environment, so it reads the list the
// client itself would read: the client's own copy, not the list its own config home leads to.
TEST_F(UsersList, TheResidentInstanceServesTheClientsOwnList) {
    ASSERT_TRUE(QDir().mkpath(sandbox.configHome() + "/tarnello"));
    QFile own(sandbox.usersEntryFile());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[Werkzeuge]\r\nAufnahme=\"" + recorder().toUtf8() + " eigene\"\r\n");
    own.close();

    auto env = session.environment();
    env.insert("XDG_DATA_HOME", sandbox.dataHome());
    // The test puts no list under this config home, so an instance going by its own environment
    // would not come to [eigene].
    env.insert("XDG_CONFIG_HOME", sandbox.dir() + "/work/instance");
    instance.setProcessEnvironment(env);
    instance.setProcessChannelMode(QProcess::ForwardedChannels);
    instance.start(sandbox.residentLink(), {});
    ASSERT_TRUE(instance.waitForStarted(10000));
    const QString sockets = env.value("XDG_RUNTIME_DIR") + "/tarnello";
    // QDir::System makes entryList include sockets. The name can appear before the instance
    // listens, so a connection is tried too.
    ASSERT_TRUE(X11Session::waitFor([&] {
        const QStringList names = QDir(sockets).entryList({"resident-*"}, QDir::System);
        return !names.isEmpty() && listening(sockets + "/" + names.first());
    }));

    QProcess* client = nullptr;
    ASSERT_FALSE(
        instanceWindow(session, instance.processId(),
                       [&]() -> QProcess& { return *(client = &sandbox.start({"Werkzeuge"})); })
            .isEmpty())
        << "the instance showed no menu";
    // A client that opened its own menu would also record [eigene], so the last check alone could
    // not tell who served it.
    EXPECT_TRUE(session.windowsOfPid(client->processId()).isEmpty());
    session.xdotool({"key", "a"});
    EXPECT_EQ(sandbox.finish(), 0);
    ASSERT_TRUE(X11Session::waitFor([&] { return QFileInfo::exists(record()); }, 5000));
    EXPECT_EQ(readFile(record()), "[eigene]");
}

} // namespace
