/*
 * Checks which controls are enabled as the user selects and deselects parameters and entries, and
 * how the window opens, sorts its parameters and moves the keyboard focus. expectEnabled compares
 * the window with one of four constant states, and the clicks between two calls are the transition
 * under test. A greyed list or edit keeps its old content, so the tests check content separately
 * from the enabled state.
 */
#include "EditorFixture.h"

namespace {

// Which of the controls that UpdateControls switches are enabled.
struct Enabled {
    // The constants below are filled by position, so a change of order here has to be made there
    // too. The flag command also covers CommandLabel, which is switched together with the edit.
    bool delParam, menuItems, label2, addItem, delItem, command, search;
};

class ControlStates : public EditorTest {
protected:
    void expectEnabled(const Enabled& expected, const char* step) {
        // The checks are shared by many steps, so a failure has to name the step it belongs to.
        SCOPED_TRACE(step);
        EXPECT_EQ(button("DelParam")->isEnabled(), expected.delParam);
        EXPECT_EQ(menuItems()->isEnabled(), expected.menuItems);
        EXPECT_EQ(control<QLabel>("Label2")->isEnabled(), expected.label2);
        EXPECT_EQ(button("AddItem")->isEnabled(), expected.addItem);
        EXPECT_EQ(button("DelItem")->isEnabled(), expected.delItem);
        EXPECT_EQ(command()->isEnabled(), expected.command);
        EXPECT_EQ(control<QLabel>("CommandLabel")->isEnabled(), expected.command);
        EXPECT_EQ(button("Search")->isEnabled(), expected.search);
        // Never switched off.
        EXPECT_TRUE(parameters()->isEnabled());
        EXPECT_TRUE(button("AddParam")->isEnabled());
        EXPECT_TRUE(control<QLabel>("Label1")->isEnabled());
    }

    // Differs from noParameter in menuItems alone: the entry list is enabled when the window
    // opens, but greyed once a parameter has been deselected.
    static constexpr Enabled created{false, true, false, false, false, false, false};
    static constexpr Enabled noParameter{false, false, false, false, false, false, false};
    static constexpr Enabled parameter{true, true, true, true, false, false, false};
    static constexpr Enabled entry{true, true, true, true, true, true, true};
};

TEST_F(ControlStates, WithoutEntryFileTheWindowOpensEmptyInItsCreatedState) {
    TForm1& form = openEditor();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Einträge hinzufügen"));
    EXPECT_EQ(form.size(), QSize(633, 289));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(parameters()->count(), 0);
    EXPECT_EQ(menuItems()->count(), 0);
    expectEnabled(created, "created");
    EXPECT_FALSE(QFile::exists(entryPath()));

    // Whatever the font, a caption is shown whole at its place.
    for (const auto& [name, place] :
         {std::pair{"Label1", QPoint(16, 16)}, std::pair{"Label2", QPoint(184, 16)},
          std::pair{"CommandLabel", QPoint(352, 16)}}) {
        const QLabel* label = control<QLabel>(name);
        EXPECT_EQ(label->pos(), place) << name;
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    }
}

TEST_F(ControlStates, ParametersAreListedAlphabeticallyWithoutRegardToCase) {
    // The section beta has no keys and is still listed as a parameter.
    writeEntryFile("[zeta]\r\na=1\r\n[Alpha]\r\nb=2\r\n[beta]\r\n");
    openEditor();
    EXPECT_EQ(texts(parameters()), (QStringList{"Alpha", "beta", "zeta"}));
    EXPECT_TRUE(parameters()->selectedItems().isEmpty());
    expectEnabled(created, "created");
}

TEST_F(ControlStates, FollowTheUsersSelections) {
    const QByteArray file =
        "[Werkzeuge]\r\nshell=\"sh\"\r\nEditor=\"vi\"\r\n[Spiele]\r\nx=\"y\"\r\n";
    writeEntryFile(file);
    openEditor();

    clickItem(parameters(), "Werkzeuge");
    expectEnabled(parameter, "parameter selected");
    EXPECT_EQ(texts(menuItems()), (QStringList{"Editor", "shell"}));
    EXPECT_TRUE(menuItems()->selectedItems().isEmpty());

    clickItem(menuItems(), "shell");
    expectEnabled(entry, "entry selected");
    EXPECT_EQ(command()->text(), "sh");

    // A click with Ctrl on the selected item deselects it. The edit is greyed but goes on showing
    // "sh".
    clickItem(menuItems(), "shell", Qt::ControlModifier);
    expectEnabled(parameter, "entry deselected");
    EXPECT_EQ(command()->text(), "sh");

    clickItem(menuItems(), "Editor");
    clickItem(parameters(), "Werkzeuge", Qt::ControlModifier);
    expectEnabled(noParameter, "parameter deselected");
    // Deselecting does not empty the entry list; it is refilled only when a parameter is selected.
    EXPECT_EQ(texts(menuItems()), (QStringList{"Editor", "shell"}));

    clickItem(parameters(), "Spiele");
    expectEnabled(parameter, "another parameter");
    EXPECT_EQ(texts(menuItems()), QStringList{"x"});
    // Still the command line of Editor under Werkzeuge: changing the parameter leaves the edit
    // alone until an entry is selected.
    EXPECT_EQ(command()->text(), "vi");
    // Selecting an entry can store its command line again. The values here are already enclosed in
    // quotes, so the bytes stay the same.
    EXPECT_EQ(entryFile(), file);
}

TEST_F(ControlStates, DisabledButtonsDoNothing) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    openEditor();
    for (const char* name : {"DelParam", "AddItem", "DelItem", "Search"})
        click(name);
    // An AddItem click that got through would have left a recorded prompt here.
    EXPECT_TRUE(inputQueryCalls().isEmpty());
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vi\"\r\n");
}

TEST_F(ControlStates, LabelShortcutsMoveTheFocusOnlyWhileTheirLabelIsEnabled) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    TForm1& form = openEditor();
    form.activateWindow();
    // hasFocus() is true only in the active window, so the checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    parameters()->setFocus();
    ASSERT_TRUE(parameters()->hasFocus());

    // The entry list is enabled when the window opens, but its label is not.
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(parameters()->hasFocus());
    QTest::keyClick(&form, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(parameters()->hasFocus());

    clickItem(parameters(), "Werkzeuge");
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(menuItems()->hasFocus());
    // No entry is selected yet, so the edit and its label are still disabled and the focus stays
    // where it is.
    QTest::keyClick(&form, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(menuItems()->hasFocus());

    clickItem(menuItems(), "Editor");
    QTest::keyClick(&form, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(command()->hasFocus());
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(parameters()->hasFocus());
}

TEST_F(ControlStates, TabVisitsTheListsAndTheEditPassingOverDisabledOnes) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    TForm1& form = openEditor();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    clickItem(parameters(), "Werkzeuge");
    parameters()->setFocus();
    // The key goes to whichever widget has the focus, so repeated presses walk along the tab
    // order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(menuItems()->hasFocus());
    // From the entry list the focus wraps straight to the parameters, although some buttons are
    // enabled: buttons are not tab stops here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(parameters()->hasFocus()) << "the disabled edit is passed over";

    clickItem(menuItems(), "Editor");
    parameters()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(command()->hasFocus());
}

} // namespace
