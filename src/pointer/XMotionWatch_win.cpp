#include "pointer/XMotionWatch.h"

// Windows has no X server to report anything.
class XMotionWatch::Filter {};

XMotionWatch::XMotionWatch(std::function<void(const XMotion&)>) {}

XMotionWatch::~XMotionWatch() = default;
