#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The conversation between the program a hot key starts (the client) and the resident
// instance, over a local stream socket:
//   client → instance  a request
//   instance → client  Accepted, or Refused (the client then runs the request itself)
//   client → instance  Go, unless the client has given up waiting and runs it itself
//   instance → client  Done and the exit code, or Refused
// The Go step keeps a client that stopped waiting from getting a second menu.

// What the client would have shown: the popup for `arguments` (its own, without the
// program's name), with the entry file beside `executable`, on the display named
// `display`; what its choice starts sees the client's working directory and environment
// ("NAME=value" each), as if the client had started it.
struct Request {
    std::string display;
    std::string executable;
    std::vector<std::string> arguments;
    std::string directory;
    std::vector<std::string> environment;

    bool operator==(const Request&) const = default;
};

enum class RequestError {
    None,
    Incomplete, // not yet an error: more bytes may follow
    BadMagic,
    UnknownVersion,
    TooLong,
    Unterminated,
    MissingField,
    BadArgumentCount,
};

struct ParsedRequest {
    RequestError error = RequestError::Incomplete;
    // The bytes the request took, once it is complete.
    std::size_t size = 0;
    Request request;
};

// A request larger than this is refused unread: the instance keeps whatever a client sends
// in memory until it is complete.
inline constexpr std::size_t MaxRequestSize = 64 * 1024;

namespace Reply {
inline constexpr char Accepted = 'A';
inline constexpr char Refused = 'R';
inline constexpr char Go = 'G';
// Followed by one byte, the exit code.
inline constexpr char Done = 'X';
} // namespace Reply

// A text never holds a NUL byte here (each comes from an argument vector or the
// environment), since NUL ends each field on the wire.
std::string encodeRequest(const Request& request);
// Reads the request at the start of `bytes`; bytes after it are left to the caller.
ParsedRequest parseRequest(std::string_view bytes);
