#pragma once

// The resident instance: listens for the popup requests of the user's clients on this
// display until the display ends. Needs the application object; returns the exit code.
int ResidentMain();
