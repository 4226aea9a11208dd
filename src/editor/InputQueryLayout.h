#pragma once

#include <QRect>

// Where the input dialog puts its controls, in client pixels. X is the font's average
// letter width and Y its line height; the prompt's and the edit's heights come from the
// widgets themselves, so they are passed in.
struct InputQueryLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    QRect prompt; // the top-left corner and the width at which the text wraps
    QRect edit;
    QRect okButton;
    QRect cancelButton;
};

InputQueryLayout computeInputQueryLayout(int x, int y, int promptHeight, int editHeight);

// `value` · `numerator` / `denominator`, taken to the nearest whole number.
int scaledRounded(int value, int numerator, int denominator);
