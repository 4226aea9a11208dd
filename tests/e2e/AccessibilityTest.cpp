#include "Sandbox.h"
#include "ScreenReader.h"
#include "X11Session.h"

#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The program as a screen reader meets it: over the accessibility bus of a private session
// bus, on a private X server, with the keyboard alone.
class Accessibility : public ::testing::Test {
protected:
    explicit Accessibility(bool onDisplay = true) : reader(session, onDisplay) {}

    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(reader.ok()) << "no session bus";
    }

    // The popup's window of `pid` once it is on the screen.
    QString menuWindow(qint64 pid) const {
        QStringList windows;
        X11Session::waitFor([&] { return !(windows = session.windowsOfPid(pid)).isEmpty(); });
        return windows.value(0);
    }

    // Whether the first entry's row shows highlighted, against the row below it.
    bool firstEntryLit(const QString& menu) const {
        const QImage image = session.windowImage(menu);
        const int x = image.width() - 6;
        return x > 0 && image.height() > 36 && image.pixel(x, 10) != image.pixel(x, 36);
    }

    std::optional<AccessibleNode> node(qint64 pid, const QString& role, const QString& name) {
        return reader.waitForNode(
            pid, [&](const AccessibleNode& n) { return n.role == role && n.name == name; });
    }

    X11Session session;
    ScreenReader reader;
    Sandbox sandbox{reader};
};

const QByteArray Tools = "[Werkzeuge]\r\nRechner=\"/bin/true\"\r\nEditor=\"/bin/true\"\r\n"
                         "Notizen=\"/bin/true\"\r\n";

// Where the accessibility bus is announced on the display, Qt's bridge is up before the menu;
// where only the session bus knows it (as on Wayland), the bridge comes up after the menu.
class AccessibleMenu : public Accessibility, public ::testing::WithParamInterface<bool> {
protected:
    AccessibleMenu() : Accessibility(GetParam()) {}
};

TEST_P(AccessibleMenu, AScreenReaderHearsTheListAndItsFirstEntryAsTheMenuOpens) {
    ASSERT_TRUE(reader.start(true));
    sandbox.writeEntryFile(Tools);
    const qint64 pid = sandbox.start({"Werkzeuge"}).processId();

    const std::optional<AccessibleNode> first = reader.nextFocus(pid);
    ASSERT_TRUE(first) << "no focus event as the menu opened";
    EXPECT_EQ(first->role, "menu item");
    EXPECT_EQ(first->name, "Editor");
    EXPECT_EQ(first->indexInParent, 0);
    EXPECT_EQ(first->parentName, "Werkzeuge");
    const QString menu = menuWindow(pid);
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_TRUE(firstEntryLit(menu));

    session.xdotool({"key", "Down"});
    const std::optional<AccessibleNode> next = reader.nextFocus(pid);
    ASSERT_TRUE(next) << "no focus event on Down";
    EXPECT_EQ(next->name, "Notizen");
    EXPECT_EQ(next->indexInParent, 1);

    session.xdotool({"key", "Escape"});
    EXPECT_EQ(sandbox.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bus, AccessibleMenu, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "OnTheDisplay" : "OnlyOnTheSessionBus";
});

// The resident instance's bridge has long been up when a menu comes: it announces the menu
// as a popup's own process does.
TEST_F(Accessibility, TheResidentInstanceAnnouncesItsMenusToo) {
    ASSERT_TRUE(reader.start(true));
    sandbox.writeEntryFile(Tools);
    QProcess instance;
    QProcessEnvironment env = reader.environment();
    env.insert("XDG_DATA_HOME", sandbox.dataHome());
    instance.setProcessEnvironment(env);
    instance.setWorkingDirectory(sandbox.dir());
    instance.start(sandbox.residentLink(), {});
    ASSERT_TRUE(instance.waitForStarted(10000));
    // On the bus once its event loop runs, and it listens for clients before that.
    ASSERT_TRUE(X11Session::waitFor([&] { return reader.hasApplication(instance.processId()); }));

    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        sandbox.start({"Werkzeuge"});
        const std::optional<AccessibleNode> first = reader.nextFocus(instance.processId());
        ASSERT_TRUE(first) << "no focus event as the instance's menu opened";
        EXPECT_EQ(first->name, "Editor");
        EXPECT_EQ(first->parentName, "Werkzeuge");
        session.xdotool({"key", "Escape"});
        EXPECT_EQ(sandbox.finish(), 0);
    }
    instance.kill();
    instance.waitForFinished(3000);
}

// The accessibility bus is up in most desktop sessions, and Qt serves it there with or
// without a screen reader: without one, the menu opens as it always has.
TEST_F(Accessibility, WithoutAScreenReaderTheMenuOpensWithNothingHighlighted) {
    ASSERT_TRUE(reader.start(false));
    sandbox.writeEntryFile(Tools);
    const qint64 pid = sandbox.start({"Werkzeuge"}).processId();
    const QString menu = menuWindow(pid);
    ASSERT_FALSE(menu.isEmpty());
    // Where a screen reader runs, the entry is lit within milliseconds of the menu.
    QThread::msleep(1000);
    EXPECT_FALSE(firstEntryLit(menu));
    EXPECT_EQ(reader.pendingFocusEvents(pid), 0);
    session.xdotool({"key", "Escape"});
    EXPECT_EQ(sandbox.finish(), 0);
}

TEST_F(Accessibility, TheEditorAndItsControlsSayWhatTheyAre) {
    ASSERT_TRUE(reader.start(true));
    const qint64 pid = sandbox.start({}).processId();
    ASSERT_TRUE(node(pid, "frame", "Einträge hinzufügen"));
    const std::vector<AccessibleNode> nodes = reader.tree(pid);
    const auto has = [&](const QString& role, const QString& name, const QString& description) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const AccessibleNode& n) {
            // Newer at-spi2 releases name the push button's role "button".
            const bool sameRole = n.role == role || (role == "push button" && n.role == "button");
            return sameRole && n.name == name &&
                   (description.isNull() || n.description == description);
        });
    };
    const struct {
        const char* role;
        const char* name;
        const char* description;
    } controls[] = {
        {"list", "Parameter", nullptr},
        {"list", "Menüeinträge", nullptr},
        {"push button", "Parameter hinzufügen", "Einfg in der Liste der Parameter"},
        {"push button", "Parameter löschen", "Entf in der Liste der Parameter"},
        {"push button", "Menüeintrag hinzufügen", "Einfg in der Liste der Menüeinträge"},
        {"push button", "Menüeintrag löschen", "Entf in der Liste der Menüeinträge"},
        {"push button", "Programm auswählen", "Strg+O in der Befehlszeile"},
    };
    QString seen;
    for (const AccessibleNode& n : nodes)
        seen += n.role + " \"" + n.name + "\" \"" + n.description + "\"\n";
    for (const auto& control : controls)
        EXPECT_TRUE(has(QString::fromUtf8(control.role), QString::fromUtf8(control.name),
                        control.description ? QString::fromUtf8(control.description) : QString()))
            << control.role << " " << control.name << "; seen:\n"
            << seen.toStdString();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const AccessibleNode& n) {
        return n.name.startsWith("Befehlszeile") && n.parentRole == "frame";
    })) << "the command line lost its label's name";
    session.closeWindow(session.waitForWindowNamed("^Einträge hinzufügen$"));
    EXPECT_EQ(sandbox.finish(), 0);
}

// Every command of the editor without a mouse: Insert and Delete in the focused list do what
// its buttons do, Ctrl+O in the command line what the browse button does; the dialogs they
// open are dialogs whose text a screen reader reads.
TEST_F(Accessibility, TheKeysDoWhatTheButtonsDo) {
    ASSERT_TRUE(reader.start(true));
    ASSERT_TRUE(sandbox.installRecorder());
    sandbox.writeEntryFile("[Alt]\r\nX=\"/bin/true\"\r\n[Werkzeuge]\r\nEditor=\"/bin/true\"\r\n");
    const qint64 pid = sandbox.start({}).processId();
    const QString editor = session.waitForWindowNamed("^Einträge hinzufügen$");
    ASSERT_FALSE(editor.isEmpty());
    session.xdotool({"windowactivate", "--sync", editor});
    const auto key = [&](const QString& keys) {
        session.xdotool({"key", keys});
    };
    const auto listed = [&](const QString& list, const QString& name) {
        return reader.waitForNode(
            pid, [&](const AccessibleNode& n) { return n.name == name && n.parentName == list; });
    };
    // A letter selects the list's first item that begins with it, as a keyboard user picks
    // one. Letters typed within Qt's keyboard interval (400 ms) would make one search.
    const auto select = [&](const QString& list, const QString& name) {
        QThread::msleep(500);
        key(name.left(1).toLower());
        return reader.waitForNode(pid, [&](const AccessibleNode& n) {
            return n.name == name && n.parentName == list && n.states.contains("selected");
        });
    };

    key("alt+p");
    // Nothing is selected yet: Delete does what the greyed button does, nothing.
    key("Delete");
    key("Insert");
    const auto dialog = node(pid, "dialog", "Parameter");
    ASSERT_TRUE(dialog) << "Insert opened no input dialog";
    EXPECT_TRUE(listed("Parameter", "Geben Sie den neuen Parameter an."))
        << "the prompt is not read with the dialog's edit";
    ASSERT_TRUE(session.answerDialog("^Parameter$", "Neu"));
    EXPECT_TRUE(listed("Parameter", "Neu"));
    EXPECT_TRUE(readFile(sandbox.entryFile()).contains("[Alt]"));

    ASSERT_TRUE(select("Parameter", "Alt"));
    key("Delete");
    EXPECT_TRUE(
        X11Session::waitFor([&] { return !readFile(sandbox.entryFile()).contains("[Alt]"); }));

    ASSERT_TRUE(select("Parameter", "Werkzeuge"));
    key("Tab");
    key("Insert");
    ASSERT_TRUE(node(pid, "dialog", "Menüeintrag")) << "Insert opened no input dialog";
    ASSERT_TRUE(session.answerDialog("^Menüeintrag$", "Zweiter"));
    EXPECT_TRUE(listed("Menüeinträge", "Zweiter"));
    ASSERT_TRUE(select("Menüeinträge", "Editor"));
    key("Delete");
    EXPECT_TRUE(
        X11Session::waitFor([&] { return !readFile(sandbox.entryFile()).contains("Editor="); }));

    ASSERT_TRUE(select("Menüeinträge", "Zweiter"));
    key("Tab");
    key("ctrl+o");
    const auto files = reader.waitForNode(pid, [&](const AccessibleNode& n) {
        return n.role == "dialog" && n.parentRole == "application";
    });
    ASSERT_TRUE(files) << "Ctrl+O opened no file dialog";
    ASSERT_TRUE(session.answerDialog("^" + files->name + "$", sandbox.recorder()));
    const QByteArray browsed = "Zweiter=\"\"" + sandbox.recorder().toUtf8() + "\"\"";
    EXPECT_TRUE(X11Session::waitFor([&] {
        return readFile(sandbox.entryFile()).contains(browsed);
    })) << readFile(sandbox.entryFile()).toStdString();

    session.closeWindow(editor);
    EXPECT_EQ(sandbox.finish(), 0);
}

// The window menu comes with the Menu key and Shift+F10, which reach the program under every
// window manager, and its "Info" opens the about dialog, read as a dialog with its texts.
TEST_F(Accessibility, TheWindowMenuComesWithTheKeysAndInfoIsReadAsADialog) {
    ASSERT_TRUE(reader.start(true));
    const qint64 pid = sandbox.start({}).processId();
    const QString editor = session.waitForWindowNamed("^Einträge hinzufügen$");
    ASSERT_FALSE(editor.isEmpty());
    for (const QString keys : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(keys.toStdString());
        session.xdotool({"windowactivate", "--sync", editor});
        ASSERT_TRUE(session.pressChord(keys));
        ASSERT_TRUE(X11Session::waitFor([&] { return session.windowsOfPid(pid).size() > 1; }))
            << "no window menu";
        session.xdotool({"key", "i"});
        const auto info = node(pid, "dialog", "Info");
        ASSERT_TRUE(info) << "no about dialog";
        EXPECT_TRUE(info->description.contains("Tarnello")) << info->description.toStdString();
        EXPECT_TRUE(info->description.contains("RAM-Info")) << info->description.toStdString();
        ASSERT_TRUE(session.answer("^Info$", "space"));
    }
    session.closeWindow(editor);
    EXPECT_EQ(sandbox.finish(), 0);
}

// A message box is an alert, whose text a screen reader reads whole as it opens: the question
// before uninstalling.
TEST_F(Accessibility, AMessageBoxIsAnAlertWithItsText) {
    ASSERT_TRUE(reader.start(true));
    const qint64 pid = sandbox.start({"/uninstall"}).processId();
    const auto text = reader.waitForNode(pid, [](const AccessibleNode& n) {
        return n.parentRole == "alert" && n.name.contains("wirklich deinstalliert");
    });
    EXPECT_TRUE(text) << "no alert with the question";
    ASSERT_TRUE(session.answer("^Warnung$", "Escape"));
    EXPECT_EQ(sandbox.finish(), 0);
}

} // namespace
