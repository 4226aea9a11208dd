#pragma once

// Tells Qt's Wayland plugin, while this lives, that the program draws no window decorations
// of its own, unless the user has said otherwise. Asking whether it may draw them loads the
// whole EGL stack, some 10 to 20 ms before a first frame and 50 MiB, even for a frameless
// window; Qt asks as it shows the program's first window and keeps the answer for the whole
// run. The environment is as before once this is gone, for the programs started later.
class UndecoratedWindows {
public:
    UndecoratedWindows();
    ~UndecoratedWindows();
    UndecoratedWindows(const UndecoratedWindows&) = delete;
    UndecoratedWindows& operator=(const UndecoratedWindows&) = delete;

private:
    bool m_set = false;
};
