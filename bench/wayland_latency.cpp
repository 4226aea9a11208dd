// Starts a program on the Wayland compositor named by WAYLAND_DISPLAY and reports, as one
// line "<microseconds> <peak KiB> <grim microseconds>", the time from the start until a
// screenshot of REGION first shows something other than the plain background (the menu),
// the process's peak resident memory, and the median duration of one screenshot. The time is
// taken at the start of the grim call that first saw the menu, so it is exact only to about
// one such call. The program is then sent Esc through wtype and waited for.
//   wayland_latency [-u NAME]... "X,Y WxH" program [arguments…]
// -u NAME removes NAME from the program's environment only (grim and wtype keep it), so a
// program can be started as on a plain X server while it is watched through the compositor.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char background[3] = {0xff, 0x00, 0xff};
constexpr auto clearTimeout = std::chrono::seconds(2);
constexpr auto menuTimeout = std::chrono::seconds(10);
constexpr auto exitTimeout = std::chrono::seconds(5);

long micros(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

// Runs a helper to its end and returns what it wrote to standard output, or nothing when it
// failed.
std::optional<std::string> capture(const std::vector<const char*>& command) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Whether a binary PPM (P6, 8 bits a sample) holds any pixel that is not the background;
// nothing when it is no such image.
std::optional<bool> showsSomething(const std::string& ppm) {
    size_t at = 0;
    auto token = [&]() -> std::optional<long> {
        for (;;) {
            while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])))
                ++at;
            if (at < ppm.size() && ppm[at] == '#')
                at = ppm.find('\n', at);
            else
                break;
        }
        const size_t begin = at;
        while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])))
            ++at;
        if (at == begin)
            return std::nullopt;
        return std::stol(ppm.substr(begin, at - begin));
    };
    if (ppm.compare(0, 2, "P6") != 0)
        return std::nullopt;
    at = 2;
    const auto width = token();
    const auto height = token();
    const auto maximum = token();
    if (!width || !height || maximum != 255 || at >= ppm.size())
        return std::nullopt;
    ++at; // the single whitespace before the samples
    const size_t samples = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3;
    if (ppm.size() - at < samples)
        return std::nullopt;
    for (size_t i = 0; i < samples; i += 3)
        if (std::memcmp(ppm.data() + at + i, background, 3) != 0)
            return true;
    return false;
}

void pressEscape() {
    capture({"wtype", "-k", "Escape", nullptr});
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> unset;
    int first = 1;
    while (first + 1 < argc && std::strcmp(argv[first], "-u") == 0) {
        unset.push_back(argv[first + 1]);
        first += 2;
    }
    if (argc - first < 2) {
        std::fprintf(stderr,
                     "usage: wayland_latency [-u NAME]... \"X,Y WxH\" program [arguments...]\n");
        return 2;
    }
    const char* region = argv[first];
    const std::vector<const char*> grim = {"grim", "-g", region, "-t", "ppm", "-", nullptr};

    // A menu that an earlier run left may still be on the screen for a frame or two, and
    // would be taken for this run's.
    const auto waiting = Clock::now();
    for (;;) {
        const std::optional<std::string> before = capture(grim);
        const std::optional<bool> busy = before ? showsSomething(*before) : std::nullopt;
        if (busy == false)
            break;
        if (!busy || Clock::now() - waiting > clearTimeout) {
            std::fprintf(stderr, "wayland_latency: %s\n",
                         busy ? "the region does not clear before the start" : "grim failed");
            return 2;
        }
    }

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("wayland_latency: fork");
        return 2;
    }
    if (child == 0) {
        for (const char* name : unset)
            unsetenv(name);
        // Keeps this program's one line of output apart from anything the child says.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(argv[first + 1], argv + first + 1);
        _exit(127);
    }

    long seen = -1;
    std::vector<long> grimTimes;
    int status = 0;
    rusage usage{};
    bool exited = false;
    while (Clock::now() - start < menuTimeout) {
        const auto shot = Clock::now();
        const std::optional<std::string> image = capture(grim);
        grimTimes.push_back(micros(Clock::now() - shot));
        const std::optional<bool> shown = image ? showsSomething(*image) : std::nullopt;
        if (!shown) {
            std::fprintf(stderr, "wayland_latency: grim failed\n");
            break;
        }
        if (*shown) {
            seen = micros(shot - start);
            break;
        }
        if (wait4(child, &status, WNOHANG, &usage) == child) {
            exited = true;
            std::fprintf(stderr, "wayland_latency: the program ended without a menu\n");
            break;
        }
    }

    if (!exited) {
        pressEscape();
        const auto escaped = Clock::now();
        while (!exited && Clock::now() - escaped < exitTimeout) {
            if (wait4(child, &status, WNOHANG, &usage) == child)
                exited = true;
            else
                usleep(1000);
        }
        if (!exited) {
            std::fprintf(stderr, "wayland_latency: the program did not end on Esc\n");
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            seen = -1;
        }
    }

    long grimMedian = -1;
    if (!grimTimes.empty()) {
        std::sort(grimTimes.begin(), grimTimes.end());
        grimMedian = grimTimes[grimTimes.size() / 2];
    }
    std::printf("%ld %ld %ld\n", seen, usage.ru_maxrss, grimMedian);
    return seen < 0 ? 1 : 0;
}
