#include "pointer/SwayIpc.h"

// sway runs on Linux only.
QByteArray swayOutputs(int) {
    return {};
}
