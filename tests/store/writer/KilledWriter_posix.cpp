/*
 * Forks one writer per request and follows its progress through a pipe. The parent relays the
 * requested count of numbers, waits, kills and reaps the writer, then empties the pipe before it
 * announces the result. The order matters: operations finished just before the kill must still be
 * reported ahead of "killed".
 */
#include "KilledWriter.h"
#include "StressOperations.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void runWriter(const QString& file, quint32 seed, qint64 first, int out) {
    try {
        IniFile ini(file);
        for (qint64 i = first;; ++i) {
            applyStressOperation(ini, stressOperation(seed, i));
            const QByteArray line = QByteArray::number(i) + '\n';
            // Written straight to the pipe, not through a stdio buffer, so a number reported
            // before the kill cannot be lost with the process.
            if (::write(out, line.constData(), std::size_t(line.size())) != line.size())
                _exit(1);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "writer: %s\n", error.what());
        _exit(1);
    } catch (...) {
        _exit(1);
    }
}

} // namespace

int serveKilledWriters(const QString& file, quint32 seed) {
    long long first = 0;
    int completed = 0;
    long delay = 0;
    while (std::scanf("%lld %d %ld", &first, &completed, &delay) == 3) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 1;
        // fork copies whatever stdout still buffers into the child, so it is emptied first.
        std::fflush(stdout);
        const pid_t writer = ::fork();
        if (writer < 0)
            return 1;
        if (writer == 0) {
            ::close(fds[0]);
            // Does not return, so the child never reaches the parent's code below.
            runWriter(file, seed, first, fds[1]);
        }
        ::close(fds[1]);
        // The parent has closed its copy of the write end, so reading ends once the writer is
        // gone.
        std::FILE* in = ::fdopen(fds[0], "r");
        bool alive = true;
        for (int i = 0; i < completed && alive; ++i)
            alive = passOn(in);
        if (alive)
            ::usleep(useconds_t(delay));
        ::kill(writer, SIGKILL);
        int status = 0;
        pid_t waited = -1;
        // A signal may interrupt the wait before the writer has been reaped.
        do {
            waited = ::waitpid(writer, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited != writer) {
            std::fprintf(stderr, "waiting for the writer failed: %s\n", std::strerror(errno));
            std::printf("ended\n");
            return 1;
        }
        // With FIRST 10 and COMPLETED 3 the loop above relays 10 to 12. If the writer got through
        // 13 during the delay, that number is still in the pipe and follows here.
        while (passOn(in)) {
        }
        std::fclose(in);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            if (WIFSIGNALED(status))
                std::fprintf(stderr, "writer died of signal %d\n", WTERMSIG(status));
            else
                std::fprintf(stderr, "writer exited with code %d\n", WEXITSTATUS(status));
            std::printf("ended\n");
            return 1;
        }
        std::printf("killed\n");
        std::fflush(stdout);
    }
    return 0;
}
