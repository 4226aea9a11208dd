#pragma once

#include "pointer/XMotion.h"

#include <functional>
#include <memory>

// Passes on every pointer motion that the X server reports to the program while this lives,
// where the program speaks X. Qt passes on no motion to where it last saw the pointer, but
// XWayland reports one at the pointer's place (which may be that same place) when the
// compositor first tells it that the pointer is over one of the program's windows.
class XMotionWatch {
public:
    explicit XMotionWatch(std::function<void(const XMotion&)> seen);
    ~XMotionWatch();
    XMotionWatch(const XMotionWatch&) = delete;
    XMotionWatch& operator=(const XMotionWatch&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};
