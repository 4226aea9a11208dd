#pragma once

#include "platform/ShellOpen.h"

// The platform's own start of a non-empty file, behind ShellOpen once the test hook and the
// empty file are dealt with. Each platform file defines it.
bool shellOpenNative(const ShellOpenCall& call);
