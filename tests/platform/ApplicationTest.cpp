/*
 * Checks how error messages are worded and how an exception from a handler ends in a message box
 * instead of reaching the caller. The box is read back from a shared list of answered boxes, so
 * the test clears that list before and after.
 */
#include "platform/Application.h"

#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ApplicationErrorText, AddsAFullStopOnlyAfterCharactersAboveIt) {
    // The last character's code decides: ? lies above the full stop and gets one added, while !
    // and - lie below it and do not.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"In /x/Executables.ini kann nicht geschrieben werden",
         "In /x/Executables.ini kann nicht geschrieben werden."},
        {"Fertig.", "Fertig."},
        {"Warum?", "Warum?."},
        {"Pfad /", "Pfad /."},
        {"Wert -", "Wert -"},
        {"", ""},
        {"Zahl 5", "Zahl 5."},
        {"Ende!", "Ende!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::errorText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(ApplicationErrorDisplay, ShowsAHandlersErrorCaptionedWithTheTitleAndCarriesOn) {
    MessageBox::clearAnswered();
    Application::setTitle("Tarnello");
    MessageBox::setNextAnswer(0);
    bool after = false;
    Application::guarded(
        [] { throw Exception("In /tmp/Executables.ini kann nicht geschrieben werden"); });
    // Reached only if guarded lets no exception out.
    after = true;
    ASSERT_EQ(MessageBox::answered().size(), 1);
    const auto& box = MessageBox::answered().front();
    EXPECT_EQ(box.caption, "Tarnello");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, "In /tmp/Executables.ini kann nicht geschrieben werden.");
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_TRUE(after);

    MessageBox::setNextAnswer(0);
    Application::guarded([] { throw std::runtime_error("plain"); });
    // The first box is still in the list, so the new one is at the back.
    EXPECT_EQ(MessageBox::answered().back().text, "plain.");
    MessageBox::clearAnswered();
}

} // namespace
