#pragma once

#include "handoff/Protocol.h"

#include <chrono>
#include <optional>
#include <string>

// How long a client waits for an instance to accept before it runs the request itself. A
// live instance answers within a millisecond; only a stopped or hung one makes the
// client wait this long.
inline constexpr std::chrono::milliseconds AcceptPatience{50};

// Hands `request` to the instance listening at `address` and waits until it has been
// served. The exit code of that run; nothing when the client must run it itself: no
// instance, one of another user, one that refused or did not accept in `patience`, or
// one that went away before it answered.
std::optional<int> handOver(const std::string& address, const Request& request,
                            std::chrono::milliseconds patience = AcceptPatience);

// The program's own arguments handed to its display's instance when they ask for a popup
// (the first argument is a parameter, not "/uninstall"); nothing when they are not for an
// instance or none took them. On Windows the arguments are read from the process's
// command line by the program's splitting rules; `argc` and `argv` are not looked at.
std::optional<int> handOverPopup(int argc, char** argv);
