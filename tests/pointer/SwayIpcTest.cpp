/*
 * Checks how focusedOutput reads the JSON that sway returns, using fixed texts and no socket. It
 * gives the focused output's rectangle, or nothing if the text names none or cannot be read.
 */
#include "pointer/SwayIpc.h"

#include <gtest/gtest.h>

namespace {

// Shortened from what sway 1.7 answers, with the second of two outputs focused.
const QByteArray twoOutputs = R"([
  {"name": "HEADLESS-1", "active": true, "focused": false,
   "rect": {"x": 0, "y": 0, "width": 1280, "height": 1024}},
  {"name": "HEADLESS-2", "active": true, "focused": true,
   "rect": {"x": 1280, "y": 0, "width": 1024, "height": 768}}
])";

TEST(FocusedOutput, IsThePlaceOfTheOutputThatSwayCallsFocused) {
    // Every failure must give nullopt and not an empty rectangle. The text cut at 120 bytes lacks
    // both the focused second output and the list's closing bracket.
    const struct {
        const char* name;
        QByteArray outputs;
        std::optional<QRect> place;
    } cases[] = {
        {"second of two focused", twoOutputs, QRect(1280, 0, 1024, 768)},
        {"none focused", QByteArray(twoOutputs).replace("\"focused\": true", "\"focused\": false"),
         std::nullopt},
        {"focused without a place", R"([{"name": "X", "focused": true}])", std::nullopt},
        {"an error instead of a list", R"({"success": false})", std::nullopt},
        {"no answer", "", std::nullopt},
        {"cut short", twoOutputs.left(120), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(focusedOutput(c.outputs), c.place) << c.name;
}

} // namespace
