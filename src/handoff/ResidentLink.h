#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The client's end of a conversation with a resident instance. It is made only with an
// instance of the client's own user: one of another user, or (on Windows) one running
// another executable, counts as none.
class ResidentLink {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the instance at `address` (a socket's path, a pipe's name) without
    // waiting for a busy one longer than until `deadline`.
    ResidentLink(const std::string& address, Clock::time_point deadline);
    ~ResidentLink();
    ResidentLink(const ResidentLink&) = delete;
    ResidentLink& operator=(const ResidentLink&) = delete;

    bool connected() const;
    // Writes all of `bytes`; false when the instance has gone.
    bool send(std::string_view bytes);
    // The next byte from the instance; nothing when it closed the connection or none came
    // before `deadline` (an unset deadline waits for ever).
    std::optional<char> receive(std::optional<Clock::time_point> deadline);
    // Lets the instance bring its menu to the front, which the system allows a process
    // the user just started and not one that runs in the background.
    void passForeground();

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};
