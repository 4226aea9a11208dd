/*
 * Checks that encodeRequest and parseRequest agree on the bytes of a request. One test pins the
 * exact bytes, one sends requests through both functions and compares them, and one feeds
 * parseRequest broken input and expects a particular error. For the last, header and withBody
 * build messages by hand, so a mistake shared by writer and reader still shows. A message is a
 * header of magic, version and body length, then fields that each end in NUL.
 */
#include "handoff/Protocol.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// GoogleTest finds this through argument-dependent lookup when it prints a Request, so it must
// stand outside the unnamed namespace, where that lookup would miss it. The quotes keep empty
// fields visible.
static void PrintTo(const Request& request, std::ostream* out) {
    *out << "{display \"" << request.display << "\", executable \"" << request.executable
         << "\", directory \"" << request.directory << "\", arguments";
    for (const std::string& argument : request.arguments)
        *out << " \"" << argument << '"';
    *out << ", environment";
    for (const std::string& entry : request.environment)
        *out << " \"" << entry << '"';
    *out << '}';
}

namespace {

using namespace std::string_literals;

// A header as a client writes it, claiming a body of `length` bytes.
std::string header(std::uint32_t length, char version = 1) {
    std::string bytes = "TRNL"s + version;
    // Low byte first, whatever the byte order of the machine: a length of 0x0102 gives the bytes
    // 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(length >> shift & 0xff));
    return bytes;
}

// The stated length matches the body, so the outcome of parsing depends on the fields and not on a
// body cut short.
std::string withBody(const std::string& body) {
    return header(static_cast<std::uint32_t>(body.size())) + body;
}

// Four bytes of magic, one of version and four of length: 9.
const std::size_t HeaderSize = header(0).size();

// The first body has 16 bytes, hence \x10: 2 + 2 + 3 for display, executable and directory, 2 for
// the argument count, 2 + 1 for "a" and the empty argument, 4 for the environment entry. The
// literal is split before the "2" because "\02" would be read as a single octal escape.
TEST(Protocol, TheWireFormatStaysFixed) {
    // Client and instance may come from different builds of the program; the bytes they
    // exchange must not drift with a refactoring.
    EXPECT_EQ(encodeRequest({"d", "e", {"a", ""}, "/w", {"K=v"}}), "TRNL\x01\x10\0\0\0d\0e\0/w\0"
                                                                   "2\0a\0\0K=v\0"s);
    // The body length is little-endian.
    const std::string long_ = encodeRequest({"d", "e", {std::string(300, 'x')}, "/", {}});
    // "d", "e", "/" and the count "1" take two bytes each and the argument 301, together 309 or
    // 0x135, so the length needs two bytes.
    EXPECT_EQ(long_.substr(0, HeaderSize), "TRNL\x01\x35\x01\0\0"s);
}

TEST(Protocol, RequestsSurviveTheRoundTrip) {
    const Request requests[] = {
        {"x11=:0,wayland=", "/opt/tarnello/tarnello", {}, "/", {}},
        {"x11=:0,wayland=wayland-0",
         "/usr/bin/tarnello",
         {"Werkzeuge"},
         "/home/user",
         {"PATH=/usr/bin:/bin", "HOME=/home/user"}},
        {"x11=,wayland=wayland-1",
         "/home/jörg/Programme/tarnello",
         {"Werkzeuge und Mittel", "", " ", "Grüße ✓ 中文", "--flag=a b", "3"},
         "/home/jörg/Arbeit mit Leerzeichen",
         {"LANG=de_DE.UTF-8", "EMPTY=", "", "2"}},
        // Only the count tells arguments from environment entries.
        {"d", "e", {}, "/w", {"A=1", "B=2"}},
        {"d", "e", {"A=1", "B=2"}, "/w", {}},
        {"", "", {""}, "", {""}},
        {"d", "e", {std::string(5000, 'q'), "z"}, "/", {std::string(3000, 'v')}},
    };
    for (const Request& request : requests) {
        const std::string encoded = encodeRequest(request);
        SCOPED_TRACE(::testing::PrintToString(request));
        // Nothing, the byte a client sends next, or a second request. Environment entries carry no
        // count, so only the length in the header keeps the parser from taking these bytes for
        // more entries.
        for (const std::string& after : {""s, "G"s, encoded}) {
            const ParsedRequest parsed = parseRequest(encoded + after);
            ASSERT_EQ(parsed.error, RequestError::None);
            // What follows the request belongs to the caller.
            EXPECT_EQ(parsed.size, encoded.size());
            EXPECT_EQ(parsed.request, request);
        }
    }
}

TEST(Protocol, EachErrorIsReportedForTheInputThatShowsIt) {
    const std::string valid =
        encodeRequest({"x11=:0,wayland=", "/usr/bin/tarnello", {"W"}, "/", {"K=v"}});
    // The limit includes the header, so the body may have nine bytes less. The longest request
    // below fills it exactly: its 3 stands for the "0", the NUL after it and the closing NUL.
    const std::size_t maxBody = MaxRequestSize - HeaderSize;
    // Display, executable and working directory.
    const std::string fixed = "d\0e\0/w\0"s;
    struct Case {
        std::string name;
        std::string bytes;
        RequestError error;
    };
    // The rows also fix the order of the checks: the magic is judged as far as it has come, so "X"
    // is BadMagic and not Incomplete, then the version before any length, then the length before
    // the body has arrived. The largest length matters because adding nine to it in 32 bits would
    // wrap to 8 and look like a tiny request.
    std::vector<Case> cases = {
        {"wrong first byte, alone", "X", RequestError::BadMagic},
        {"wrong first byte of a text", "GET / HTTP/1.0\r\n\r\n", RequestError::BadMagic},
        {"wrong third byte, before a whole header", "TRX", RequestError::BadMagic},
        {"version 0", "TRNL\0"s, RequestError::UnknownVersion},
        {"version 2 before its length", "TRNL\x02", RequestError::UnknownVersion},
        {"version 2 with a body", header(9, 2) + fixed + "0\0"s, RequestError::UnknownVersion},
        {"one byte too long a body", header(maxBody + 1), RequestError::TooLong},
        {"the largest length", header(0xffffffff), RequestError::TooLong},
        {"the longest body, not yet sent", header(maxBody), RequestError::Incomplete},
        {"body not ending in NUL", withBody(fixed + "0"), RequestError::Unterminated},
        {"body of one field, unterminated", withBody("d"), RequestError::Unterminated},
        {"empty body", withBody(""), RequestError::MissingField},
        {"display only", withBody("d\0"s), RequestError::MissingField},
        {"no argument count", withBody(fixed), RequestError::MissingField},
        {"empty argument count", withBody(fixed + "\0"s), RequestError::BadArgumentCount},
        {"argument count not a number", withBody(fixed + "x\0"s), RequestError::BadArgumentCount},
        {"argument count with a sign", withBody(fixed + "+0\0"s), RequestError::BadArgumentCount},
        {"negative argument count", withBody(fixed + "-1\0a\0"s), RequestError::BadArgumentCount},
        {"argument count with a blank", withBody(fixed + " 1\0a\0"s),
         RequestError::BadArgumentCount},
        {"argument count with a tail", withBody(fixed + "1x\0a\0"s),
         RequestError::BadArgumentCount},
        {"more arguments counted than sent", withBody(fixed + "2\0a\0"s),
         RequestError::BadArgumentCount},
        {"argument count past any integer", withBody(fixed + "99999999999999999999999\0"s),
         RequestError::BadArgumentCount},
        {"fewest fields", withBody(fixed + "0\0"s), RequestError::None},
        {"all empty fields",
         withBody("\0\0\0"
                  "0\0"s),
         RequestError::None},
        {"the longest request",
         withBody(fixed + "0\0"s + std::string(maxBody - fixed.size() - 3, 'a') + '\0'),
         RequestError::None},
    };
    // Each cut, from no bytes at all to one byte short, must ask for more input instead of
    // reporting a broken request.
    for (std::size_t size = 0; size < valid.size(); ++size)
        cases.push_back({"prefix of " + std::to_string(size) + " bytes", valid.substr(0, size),
                         RequestError::Incomplete});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseRequest(c.bytes).error, c.error);
    }
}

} // namespace
