/*
 * Tests the one-line input dialog in two layers. The layout function is checked with plain
 * numbers, independent of installed fonts; the dialog is then opened for real and its controls are
 * compared with what that function gives for the font in use. InputQuery blocks until the dialog
 * closes, so each dialog test first queues its answer with whenShown and examines the result and
 * the value after the call returns.
 */
#include "editor/InputQuery.h"

#include "editor/InputQueryLayout.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// x and y are the font's average character width and height; the two control heights are inputs
// because they depend on the font and the wrapping.
struct LayoutCase {
    int x, y, promptHeight, editHeight;
    InputQueryLayout expected;
};

class InputQueryLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InputQueryLayoutTest, PlacesTheControlsFromTheFontsAverageWidthAndHeight) {
    // The rows build on each other. In the first case the edit starts at 13 + 13 + 5 = 31, the
    // buttons at 31 + 21 + 15 = 67, and the client area ends at 67 + 23 + 13 = 103. A taller
    // prompt therefore moves everything below it.
    const LayoutCase& c = GetParam();
    const InputQueryLayout layout = computeInputQueryLayout(c.x, c.y, c.promptHeight, c.editHeight);
    EXPECT_EQ(layout.clientWidth, c.expected.clientWidth);
    EXPECT_EQ(layout.clientHeight, c.expected.clientHeight);
    EXPECT_EQ(layout.prompt, c.expected.prompt);
    EXPECT_EQ(layout.edit, c.expected.edit);
    EXPECT_EQ(layout.okButton, c.expected.okButton);
    EXPECT_EQ(layout.cancelButton, c.expected.cancelButton);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fonts, InputQueryLayoutTest, ::testing::Values(
    // The classic 8-point font: X = 6, Y = 13, one prompt line, a 21-pixel edit.
    LayoutCase{6, 13, 13, 21, {270, 103, {12, 13, 246, 13}, {12, 31, 246, 21},
                               {57, 67, 75, 23}, {138, 67, 75, 23}}},
    // Odd sizes round to the nearest pixel: 50·7/4 = 87.5, 38·7/4 = 66.5, 14·15/8 = 26.25.
    LayoutCase{7, 15, 30, 24, {315, 128, {14, 15, 287, 30}, {14, 50, 287, 24},
                               {67, 89, 88, 26}, {161, 89, 88, 26}}}));
// clang-format on

// Runs `answer` on the dialog once its modal loop is running.
void whenShown(std::function<void(QDialog&)> answer) {
    // Must be queued before InputQuery is called, since nothing after that call runs while the
    // dialog is open. The answer is moved into the lambda because this function returns long
    // before the timer fires.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        // qobject_cast turns a null pointer into null, so one check covers both no modal window
        // and one that is not a QDialog.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        answer(*dialog);
        // An answer that stopped early must not leave the test waiting for a user.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
}

TEST(InputQueryDialog, ShowsTheValueSelectedAndReturnsTheTextAsTyped) {
    QString value = QStringLiteral("alt");
    whenShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Menüeintrag"));
        auto* prompt = dialog.findChild<QLabel*>();
        auto* edit = dialog.findChild<QLineEdit*>();
        // A failed assertion returns from this lambda only; whenShown then rejects the dialog that
        // is still open.
        ASSERT_TRUE(prompt && edit);
        EXPECT_EQ(prompt->text(), "Geben Sie den neuen Eintrag an.");
        EXPECT_EQ(edit->text(), "alt");
        EXPECT_EQ(edit->selectedText(), "alt");
        EXPECT_EQ(edit->maxLength(), 255);
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        const QPoint offCentre =
            dialog.frameGeometry().center() - dialog.screen()->geometry().center();
        // Allows for rounding when sizes are halved, about one pixel on each axis.
        EXPECT_LE(offCentre.manhattanLength(), 2);

        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        // The conditional picks the variable to assign: the button labelled OK goes to ok, any
        // other to cancel.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            (button->text() == "OK" ? ok : cancel) = button;
        }
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(cancel->text(), "Abbrechen");
        EXPECT_TRUE(ok->isDefault());

        const QFontMetrics metrics(dialog.font());
        // Average width of the 52 letters, cut to a whole number by the integer division. It has
        // to match the dialog's own measure, or the expected layout would differ.
        const int x = metrics.horizontalAdvance(
                          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                      52;
        const InputQueryLayout layout =
            computeInputQueryLayout(x, metrics.height(), prompt->height(), edit->height());
        EXPECT_EQ(dialog.size(), QSize(layout.clientWidth, layout.clientHeight));
        // Only the position is compared, as the label may be narrower than the width reserved for
        // it.
        EXPECT_EQ(prompt->pos(), layout.prompt.topLeft());
        EXPECT_EQ(edit->geometry(), layout.edit);
        EXPECT_EQ(ok->geometry(), layout.okButton);
        EXPECT_EQ(cancel->geometry(), layout.cancelButton);

        // Typing replaces the selected value; blanks stay.
        QTest::keyClicks(edit, " neu ");
        // Return presses the default button, which accepts the dialog and lets InputQuery return
        // true.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(
        InputQuery(QStringLiteral("Menüeintrag"), "Geben Sie den neuen Eintrag an.", value));
    EXPECT_EQ(value, " neu ");
}

TEST(InputQueryDialog, EscapeAndTheCloseBoxRefuseAndKeepTheValue) {
    for (const bool closeBox : {false, true}) {
        QString value = QStringLiteral("alt");
        whenShown([closeBox](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>();
            // The text is changed before refusing; otherwise an edit that leaked into the value
            // would go unnoticed.
            QTest::keyClicks(edit, "anders");
            if (closeBox)
                dialog.close();
            else
                QTest::keyClick(edit, Qt::Key_Escape);
        });
        EXPECT_FALSE(InputQuery(QStringLiteral("Parameter"), "Frage", value)) << closeBox;
        EXPECT_EQ(value, "alt");
    }
}

TEST(InputQueryDialog, ALongPromptWrapsAndPushesTheEditDown) {
    QString value;
    whenShown([](QDialog& dialog) {
        auto* prompt = dialog.findChild<QLabel*>();
        auto* edit = dialog.findChild<QLineEdit*>();
        // A label taller than one line of the font shows that the prompt was wrapped.
        EXPECT_GT(prompt->height(), QFontMetrics(dialog.font()).height());
        EXPECT_EQ(edit->y(), prompt->y() + prompt->height() + 5);
        EXPECT_LE(prompt->width(), edit->width());
        dialog.reject();
    });
    InputQuery("Parameter",
               "Ein sehr langer Hinweis, der nicht in eine Zeile passt und darum umbrochen "
               "werden muss, damit er ganz zu lesen ist.",
               value);
}

} // namespace
