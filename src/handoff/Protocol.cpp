/*
 * Translates a Request to and from its wire form. encodeRequest writes the body first, because the
 * header carries its length. parseRequest can be called again on a growing buffer: it answers
 * Incomplete until the whole message is there, and reports a bad header as soon as it can tell.
 * The body is then split at its NULs and the fields are moved into the result.
 */
#include "handoff/Protocol.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>

// On the wire: the magic "TRNL", a version byte, the length of the body as four bytes
// (least significant first), and the body: display, executable, directory, the number of
// arguments in decimal, each argument, and each environment entry, every one ended by a
// NUL byte.
namespace {
constexpr std::string_view Magic = "TRNL";
constexpr char Version = 1;
// Four bytes of magic, one of version and four of length make 9.
constexpr std::size_t HeaderSize = Magic.size() + 1 + 4;

ParsedRequest failed(RequestError error) {
    ParsedRequest parsed;
    parsed.error = error;
    return parsed;
}
} // namespace

std::string encodeRequest(const Request& request) {
    std::string body;
    // Arguments and environment entries look alike on the wire; this count tells the parser where
    // one list ends and the other begins.
    const std::string count = std::to_string(request.arguments.size());
    for (const std::string* field :
         {&request.display, &request.executable, &request.directory, &count})
        body.append(*field).push_back('\0');
    for (const auto* list : {&request.arguments, &request.environment}) {
        for (const std::string& field : *list)
            body.append(field).push_back('\0');
    }

    std::string message(Magic);
    message.push_back(Version);
    // A body of 300 bytes (0x012C) is announced as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        message.push_back(static_cast<char>((body.size() >> shift) & 0xff));
    return message + body;
}

ParsedRequest parseRequest(std::string_view bytes) {
    // A wrong start is reported as soon as its bytes are there, not once a whole header is.
    const std::size_t magicSeen = std::min(bytes.size(), Magic.size());
    if (bytes.substr(0, magicSeen) != Magic.substr(0, magicSeen))
        return failed(RequestError::BadMagic);
    if (bytes.size() > Magic.size() && bytes[Magic.size()] != Version)
        return failed(RequestError::UnknownVersion);
    // A lone TR gets this far and is Incomplete, while TX has already failed as BadMagic.
    if (bytes.size() < HeaderSize)
        return failed(RequestError::Incomplete);

    std::uint64_t length = 0;
    // Runs from the last byte to the first, so 2C 01 00 00 becomes 300 again. The cast keeps bytes
    // from 0x80 up from turning negative.
    for (int i = 3; i >= 0; --i)
        length = length << 8 | static_cast<unsigned char>(bytes[Magic.size() + 1 + i]);
    // The limit covers header and body together, which leaves 65527 bytes for the body.
    if (length > MaxRequestSize - HeaderSize)
        return failed(RequestError::TooLong);
    if (bytes.size() < HeaderSize + length)
        return failed(RequestError::Incomplete);

    std::string_view body = bytes.substr(HeaderSize, length);
    // The loop below depends on this: without a final NUL, find would return npos, end + 1 would
    // wrap to 0 and the loop would never finish.
    if (!body.empty() && body.back() != '\0')
        return failed(RequestError::Unterminated);
    std::vector<std::string> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('\0');
        fields.emplace_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    constexpr std::size_t Fixed = 4;
    if (fields.size() < Fixed)
        return failed(RequestError::MissingField);
    const std::string& countText = fields[3];
    std::size_t count = 0;
    const auto [end, error] =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // The number must fill its field, so 2x fails. The bound keeps the iterators below in range:
    // with 7 fields, at most 3 can be arguments.
    if (countText.empty() || error != std::errc() || end != countText.data() + countText.size() ||
        count > fields.size() - Fixed)
        return failed(RequestError::BadArgumentCount);

    ParsedRequest parsed;
    parsed.error = RequestError::None;
    parsed.size = HeaderSize + length;
    Request& request = parsed.request;
    request.display = std::move(fields[0]);
    request.executable = std::move(fields[1]);
    request.directory = std::move(fields[2]);
    const auto arguments = fields.begin() + Fixed;
    const auto environment = arguments + static_cast<std::ptrdiff_t>(count);
    request.arguments.assign(std::make_move_iterator(arguments),
                             std::make_move_iterator(environment));
    request.environment.assign(std::make_move_iterator(environment),
                               std::make_move_iterator(fields.end()));
    return parsed;
}
