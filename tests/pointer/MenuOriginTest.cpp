/*
 * Checks menuOrigin on fixed numbers, with no window shown: first a screen with room for the menu,
 * then one smaller than it.
 */
#include "pointer/MenuOrigin.h"

#include <gtest/gtest.h>

namespace {

struct OriginCase {
    const char* name;
    std::optional<QPoint> pointer;
    QPoint expected;
};

// A 1280×1024 screen right of a first one, and a menu of 120×70.
const QRect area(1280, 0, 1280, 1024);
const QSize menuSize(120, 70);

TEST(MenuOrigin, PutsTheTopLeftCornerAtThePointerAndOpensBackwardsAtTheEdges) {
    // The right edge lies at 1280 + 1280 = 2560: x 2440 still fits, as 2440 + 120 = 2560, while
    // 2500 would reach 2620 and so opens leftwards at 2500 - 120 = 2380.
    const OriginCase cases[] = {
        {"pointer in the open", QPoint(1780, 400), QPoint(1780, 400)},
        {"pointer at the top-left corner", QPoint(1280, 0), QPoint(1280, 0)},
        {"menu just fits to the right", QPoint(2440, 500), QPoint(2440, 500)},
        {"too close to the right edge", QPoint(2500, 500), QPoint(2380, 500)},
        {"too close to the bottom", QPoint(1500, 1000), QPoint(1500, 930)},
        {"bottom-right corner", QPoint(2559, 1023), QPoint(2439, 953)},
        {"no pointer: centred", std::nullopt, QPoint(1860, 477)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuOrigin(c.pointer, area, menuSize), c.expected) << c.name;
}

TEST(MenuOrigin, KeepsAMenuLargerThanTheScreenAtItsTopLeft) {
    // Opening backwards would give 90 - 120 = -30, and centring -10; both must end at 0.
    EXPECT_EQ(menuOrigin(QPoint(90, 40), QRect(0, 0, 100, 50), menuSize), QPoint(0, 0));
    EXPECT_EQ(menuOrigin(std::nullopt, QRect(0, 0, 100, 50), menuSize), QPoint(0, 0));
}

} // namespace
