#include "platform/SwayIpc.h"

// sway runs on Linux only.
QByteArray swayOutputs(int) {
    return {};
}
