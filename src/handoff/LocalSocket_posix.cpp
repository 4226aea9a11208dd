/*
 * Wraps Unix-domain stream sockets for both ends of the handoff, plus the check of a private
 * directory. connectTo and listenAt build their address through addressOf and return non-blocking
 * descriptors that the caller must close. Because of that mode, sendAll has to wait for room
 * itself.
 */
#include "handoff/LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The closing NUL must fit as well: a 108-byte sun_path takes at most 107 bytes of path.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A local connect either completes at once or fails at once (EAGAIN: the queue is
    // full), so it never has to be waited for.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int listenAt(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) {
        // No system call has failed here, so errno is set by hand.
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // bind fails on an existing file, even one left by a dead process. A live listener's file is
    // removed too, which someoneListens can detect beforehand.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        // close may overwrite the errno the caller is to read.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool someoneListens(const std::string& path) {
    const int fd = connectTo(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::optional<uid_t> peerUid(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Sleeps without a time limit until there is room or the peer hangs up; the next send
            // tells which.
            pollfd room{fd, POLLOUT, 0};
            poll(&room, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

bool privateDirectory(const std::string& path, bool create) {
    if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat does not follow links, so a link to a directory fails S_ISDIR. The mask 077 covers all
    // group and other rights: 0700 passes, 0750 does not.
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}
