/*
 * Plays the user's configured exclamation sound without waiting for it to finish.
 */
#include "platform/WarningSound.h"

#include <windows.h>

void playWarningSound() {
    MessageBeep(MB_ICONEXCLAMATION);
}
