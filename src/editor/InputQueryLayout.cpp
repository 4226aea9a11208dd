/*
 * Stacks prompt, edit and buttons downwards, scaling horizontal figures by x / 4 and vertical ones
 * by y / 8, while the gaps between the rows stay fixed in pixels.
 */
#include "editor/InputQueryLayout.h"

#include <cmath>

// Halves round away from zero: 50 with 7 / 4 is 87.5 and gives 88.
int scaledRounded(int value, int numerator, int denominator) {
    return static_cast<int>(
        std::lround(static_cast<double>(value) * numerator / static_cast<double>(denominator)));
}

InputQueryLayout computeInputQueryLayout(int x, int y, int promptHeight, int editHeight) {
    InputQueryLayout layout;
    layout.clientWidth = scaledRounded(180, x, 4);

    const int left = scaledRounded(8, x, 4);
    const int textWidth = scaledRounded(164, x, 4);
    layout.prompt = QRect(left, scaledRounded(8, y, 8), textWidth, promptHeight);
    layout.edit = QRect(left, layout.prompt.top() + promptHeight + 5, textWidth, editHeight);

    // With y 13, prompt height 13 and edit height 21, the edit starts at 31 and the buttons at 67.
    const int buttonTop = layout.edit.top() + editHeight + 15;
    const int buttonWidth = scaledRounded(50, x, 4);
    const int buttonHeight = scaledRounded(14, y, 8);
    layout.okButton = QRect(scaledRounded(38, x, 4), buttonTop, buttonWidth, buttonHeight);
    layout.cancelButton = QRect(scaledRounded(92, x, 4), buttonTop, buttonWidth, buttonHeight);

    layout.clientHeight = buttonTop + buttonHeight + 13;
    return layout;
}
