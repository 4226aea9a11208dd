#include "handoff/HandOver.h"

#include "handoff/ResidentLink.h"

std::optional<int> handOver(const std::string& address, const Request& request,
                            std::chrono::milliseconds patience) {
    const auto deadline = ResidentLink::Clock::now() + patience;
    const std::string message = encodeRequest(request);
    // No instance reads a request this large (an environment of that size).
    if (message.size() > MaxRequestSize)
        return std::nullopt;
    ResidentLink link(address, deadline);
    if (!link.connected() || !link.send(message) || link.receive(deadline) != Reply::Accepted)
        return std::nullopt;
    // Before Go: once the instance has it, its menu may open at any moment.
    link.passForeground();
    if (!link.send(std::string_view(&Reply::Go, 1)))
        return std::nullopt;
    // The menu stays open as long as the user likes.
    if (link.receive(std::nullopt) != Reply::Done)
        return std::nullopt;
    const std::optional<char> code = link.receive(std::nullopt);
    if (!code)
        return std::nullopt;
    return static_cast<unsigned char>(*code);
}
