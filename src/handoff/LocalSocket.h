#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The few socket calls that client and instance share. Every descriptor is close-on-exec,
// so a program the instance starts inherits none of them.

// Connects to the stream socket at `path` without blocking; -1 when nobody listens there
// (no file, a stale one, or a full queue).
int connectTo(const std::string& path);
// Listens at `path`, replacing a file left there; -1 with errno set when that fails.
int listenAt(const std::string& path);
// True when an instance answers at `path`.
bool someoneListens(const std::string& path);
// The user at the other end of a connected local socket.
std::optional<uid_t> peerUid(int fd);
// Writes all of `bytes`, waiting for room when the socket is full; false when the peer
// has gone. Never raises SIGPIPE.
bool sendAll(int fd, std::string_view bytes);

// A directory that only its owner, the current user, can enter: made with mode 0700 when
// missing and `create` is set; false when it is missing otherwise or exists in any other
// form (another owner, wider rights, a link).
bool privateDirectory(const std::string& path, bool create = true);
