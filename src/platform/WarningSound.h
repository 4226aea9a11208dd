#pragma once

// Plays the system's warning sound, as before a question that may lose data.
void playWarningSound();
