#include "WineFixture.h"

#include <QtPrinters.h>

namespace {

const QString EditorTitle = wine::titled("Einträge hinzufügen");
const QString InfoTitle = "^Info$";

// The editor's "&Info" is the last item of its window's real system menu, which a person
// opens with Alt+Space or with the icon at the left of a caption that Windows draws, and
// chooses in with its underlined key or with the mouse.
class SystemMenu : public WineTest {
protected:
    enum class Choice { Key, Mouse };

    void startEditor() {
        m_pid = sandbox().start({}).processId();
        m_editor = session().waitForWindowNamed(EditorTitle, 60000);
        ASSERT_FALSE(m_editor.isEmpty()) << "no editor";
    }

    // Asks about the one window, as X11Session::isViewable does, where a search over all
    // windows may come back empty while another window goes away.
    bool isUnmapped(const QString& window) const {
        return session().run("xwininfo", {"-id", window}).contains("Map State: IsUnMapped");
    }
    bool hasKeyboard(const QString& window) const {
        return session().xdotool({"getwindowfocus"}) == window;
    }

    // The window manager names the window it activates at once, but Wine sets the focus
    // itself a little later: a key pressed in between reaches no one.
    bool editorHasKeyboard() const {
        return X11Session::waitFor([&] { return hasKeyboard(m_editor); });
    }

    // Opens the menu with Alt+Space, as the editor's window has the keyboard. Under Wine 10
    // the activation that restores a minimised window leaves the keyboard with the window
    // manager; the next one gives it to the window.
    QString openWithKeys() const {
        const bool activated = X11Session::waitFor([&] {
            session().xdotool({"windowactivate", "--sync", m_editor});
            return X11Session::waitFor([&] { return hasKeyboard(m_editor); }, 3000);
        });
        if (!activated)
            return {};
        session().xdotool({"key", "alt+space"});
        return waitForMenu();
    }

    // The menu among the program's mapped windows: neither the editor nor the about dialog.
    QString waitForMenu() const {
        QString menu;
        X11Session::waitFor([&] {
            const QStringList about = session().windowsNamed(InfoTitle);
            for (const QString& window : session().windowsOfPid(m_pid)) {
                if (window != m_editor && !about.contains(window) &&
                    wine::hasRoomForItems(window)) {
                    menu = window;
                    return true;
                }
            }
            return false;
        });
        return menu;
    }

    void chooseInfo(const QString& menu, Choice choice) const {
        if (choice == Choice::Key) {
            // The menu takes the keys that come to the window it belongs to.
            EXPECT_TRUE(editorHasKeyboard());
            session().xdotool({"key", "i"});
            return;
        }
        // The last item lies along the menu's bottom edge, inside its frame.
        const QSize size = wine::sizeOf(menu);
        session().clickAt(menu, 30, size.height() - 10);
    }

    // The about dialog comes and takes the keyboard, the last change of activation that
    // the menu and the dialog bring; it is still open then, and its OK, which has the
    // keyboard, closes it.
    void expectAboutDialogUntilOK() const {
        const QString about = session().waitForWindowNamed(InfoTitle);
        ASSERT_FALSE(about.isEmpty()) << "no about dialog";
        EXPECT_TRUE(X11Session::waitFor([&] { return hasKeyboard(about); }))
            << "the keyboard is with " << session().xdotool({"getwindowfocus"}).toStdString();
        ASSERT_TRUE(session().isViewable(about)) << "the about dialog closed by itself";
        session().xdotool({"key", "space"});
        EXPECT_TRUE(X11Session::waitFor([&] { return isUnmapped(about); }))
            << "OK did not close the about dialog";
    }

    qint64 m_pid = 0;
    QString m_editor;
};

// With a window manager that draws the caption, Alt+Space is the way to the menu. The menu
// Qt opens for it hands the choice to the window procedure directly, not as a message.
TEST_F(SystemMenu, AltSpaceOpensItAndInfoShowsTheAboutDialogWhileMinimiseShowsNothing) {
    startEditor();
    ASSERT_FALSE(openWithKeys().isEmpty()) << "no system menu";
    session().xdotool({"key", "n"}); // "Minimieren"
    ASSERT_TRUE(X11Session::waitFor([&] {
        return session().run("xprop", {"-id", m_editor, "WM_STATE"}).contains("Iconic");
    })) << "the editor was not minimised";

    // Activating restores the editor. Its menu opens only once the program has handled what
    // came before the key that opens it, a dialog opened by the minimise among it.
    const QString menu = openWithKeys();
    EXPECT_TRUE(session().xdotool({"search", "--name", InfoTitle}).isEmpty())
        << "minimising made an about dialog";
    ASSERT_FALSE(menu.isEmpty()) << "no system menu after restoring the editor";

    for (const Choice choice : {Choice::Key, Choice::Mouse}) {
        SCOPED_TRACE(choice == Choice::Key ? "chosen by key" : "chosen by mouse");
        const QString open = choice == Choice::Key ? menu : openWithKeys();
        ASSERT_FALSE(open.isEmpty()) << "no system menu";
        chooseInfo(open, choice);
        expectAboutDialogUntilOK();
    }
}

// Where the program draws its own caption (Wine leaves windows unmanaged on request, and
// Openbox then leaves them alone), a click on the caption's icon opens the menu that Windows
// tracks itself, which posts the choice to the window.
class DrawnCaption : public SystemMenu {
protected:
    void SetUp() override {
        SystemMenu::SetUp();
        if (!HasFatalFailure())
            m_unmanaged = setManaged(false);
    }
    // The other tests share the prefix.
    void TearDown() override {
        if (m_unmanaged)
            setManaged(true);
        SystemMenu::TearDown();
    }

    // Wine reads the setting as a program starts.
    bool setManaged(bool managed) const {
        const QString key = "HKCU\\Software\\Wine\\X11 Driver";
        int exitCode = -1;
        session().run("wine",
                      managed ? QStringList{"reg", "delete", key, "/v", "Managed", "/f"}
                              : QStringList{"reg", "add", key, "/v", "Managed", "/d", "N", "/f"},
                      &exitCode);
        EXPECT_EQ(exitCode, 0) << "reg could not set Managed";
        return exitCode == 0;
    }

    QString openWithCaptionIcon() const {
        // The icon fills the caption's height at its left end, inside the window's frame.
        session().clickAt(m_editor, 12, 12);
        return waitForMenu();
    }

    bool m_unmanaged = false;
};

TEST_F(DrawnCaption, TheCaptionsIconOpensItAndInfoShowsTheAboutDialog) {
    startEditor();
    for (const Choice choice : {Choice::Key, Choice::Mouse}) {
        SCOPED_TRACE(choice == Choice::Key ? "chosen by key" : "chosen by mouse");
        const QString menu = openWithCaptionIcon();
        ASSERT_FALSE(menu.isEmpty()) << "no system menu";
        chooseInfo(menu, choice);
        expectAboutDialogUntilOK();
    }
}

} // namespace
