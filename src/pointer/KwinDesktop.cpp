#include "pointer/KwinDesktop.h"

bool KwinDesktop::decoratesWindows() const {
    return true;
}
