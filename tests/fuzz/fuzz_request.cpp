// The resident instance's reading of a request on arbitrary bytes, which any program of
// the user may send it. The reading may only take bytes that are there and never more
// than a request may hold, and a request it reads must come back the same once written
// out and read again.

#include "FuzzSupport.h"
#include "handoff/Protocol.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ParsedRequest parsed = parseRequest(bytes);
    if (parsed.error != RequestError::None)
        return 0;
    FUZZ_CHECK(parsed.size <= bytes.size() && parsed.size <= MaxRequestSize);
    const std::string again = encodeRequest(parsed.request);
    const ParsedRequest reread = parseRequest(again);
    FUZZ_CHECK(reread.error == RequestError::None && reread.size == again.size() &&
               reread.request == parsed.request);
    return 0;
}
