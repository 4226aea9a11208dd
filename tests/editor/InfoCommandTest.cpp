/*
 * Tests how the editor's window menu offers the about dialog: the menu's entries, where a right
 * click opens it, and which command identifier shows the dialog. Menus and modal dialogs are
 * inspected from timers queued before the triggering call, since that call may not return until
 * they close.
 */
#include "EditorFixture.h"
#include "about/InfoDlg.h"
#include "platform/WindowMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QSysInfo>

namespace {

class InfoCommand : public EditorTest {
protected:
    // The base version has to run first, because it starts the watchdog that is stopped here.
    void SetUp() override {
        EditorTest::SetUp();
        // The about dialog is modal by design; this test closes it itself.
        m_watchdog.stop();
    }
};

TEST_F(InfoCommand, TheEditorsWindowMenuEndsWithInfo) {
    TForm1& form = openEditor();
    QStringList items;
    for (const QAction* action : form.SystemMenu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"&Verschieben", "Mi&nimieren", "&Schließen", "&Info"}));
    // The texts alone do not show that the entry can be found under its command identifier, so
    // that is checked separately.
    ASSERT_NE(form.SystemMenu->item(TForm1::SC_INFO), nullptr);
}

TEST_F(InfoCommand, ARightClickOpensTheWindowMenuOnlyOnTheWindowsFace) {
    if (QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "Windows has a system menu of its own, opened by Alt+Space";
    TForm1& form = openEditor();
    struct Case {
        QWidget* target;
        bool opens;
    };
    const Case cases[] = {{&form, true},
                          {form.Label1, true},
                          {form.Parameters->viewport(), false},
                          {form.MenuItems->viewport(), false},
                          {form.AddParam, false}};
    for (const Case& c : cases) {
        // The form's own point lies below the edit and right of the lists: its free area.
        const QPoint at = c.target == &form ? QPoint(450, 200) : QPoint(3, 3);
        bool opened = false;
        // Fires from whichever event loop runs next, the menu's own or the qWait below, so it
        // works whether or not opening the menu blocks. Closing the menu lets the next case start
        // without one.
        QTimer::singleShot(0, form.SystemMenu, [&] {
            opened = form.SystemMenu->isVisible();
            form.SystemMenu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, c.target->mapToGlobal(at));
        QApplication::sendEvent(c.target, &event);
        QTest::qWait(20);
        EXPECT_EQ(opened, c.opens) << c.target->objectName().toStdString();
    }
}

TEST_F(InfoCommand, OnlyItsExactIdentifierOpensTheAboutDialog) {
    // The form is never handed this object, yet its command must show exactly this instance.
    TInfo info;
    TForm1& form = openEditor();

    bool shown = false;
    // Queued before the command, which blocks in the dialog's modal loop until OKClick ends it.
    // The visibility has to be noted in here, as the dialog is hidden again afterwards.
    QTimer::singleShot(50, [&] {
        shown = info.isVisible();
        info.OKClick();
    });
    form.WMSysCommand(TForm1::SC_INFO);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.ApName->text(), "Tarnello");
    EXPECT_EQ(info.ApAge->text(), "© 2001");

    form.WMSysCommand(TForm1::SC_INFO + 1);
    EXPECT_FALSE(info.isVisible());
}

} // namespace
