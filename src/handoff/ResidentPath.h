#pragma once

#include <string>

// Where a user's resident instance for one display listens. An instance serves only the
// display it runs on, so each display has a socket of its own, in a directory of the
// user's runtime directory that only the user may enter. On Windows the display is the
// session, and the instance listens at a named pipe of the user and session.

// The display the program would show its windows on: the X display and the Wayland one,
// as the environment names them, or the Windows session; empty when there is none.
std::string currentDisplay();
// The display of a process whose DISPLAY and WAYLAND_DISPLAY are `x11` and `wayland` (POSIX
// only).
std::string displayOf(const std::string& x11, const std::string& wayland);
// The socket for `display` under `runtimeDir`; empty when either is empty (POSIX only).
std::string residentSocketPath(const std::string& runtimeDir, const std::string& display);
// The same for this process's runtime directory and display (on Windows: the pipe's name,
// from the user's SID and the session id); empty when there is no runtime directory or
// display, or when the directory for the sockets is not private to the user. Only the
// instance (`create`) makes that directory.
std::string currentResidentSocketPath(bool create);

// For the instance's messages: why currentResidentSocketPath() found no address, and what
// one instance serves ("this display", "this user and session").
const char* noResidentAddressReason();
const char* residentScope();
