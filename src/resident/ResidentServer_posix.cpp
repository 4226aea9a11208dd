#include "handoff/LocalSocket.h"
#include "resident/ClientConnection.h"
#include "resident/ResidentClient.h"
#include "resident/ResidentServer.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The socket this process listens at, removed when the process ends by exit() too, as Qt
// ends it when the display goes away.
std::string g_socketPath;
ino_t g_socketInode = 0;

void removeSocket() {
    struct stat status {};
    // A newer instance may have taken the name over; its socket stays.
    if (!g_socketPath.empty() && stat(g_socketPath.c_str(), &status) == 0 &&
        status.st_ino == g_socketInode)
        unlink(g_socketPath.c_str());
    g_socketPath.clear();
}
} // namespace

struct ResidentServer::Native {
    int fd = -1;
};

ResidentServer::~ResidentServer() {
    qDeleteAll(findChildren<ResidentClient*>(Qt::FindDirectChildrenOnly));
    delete findChild<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_native && m_native->fd >= 0) {
        close(m_native->fd);
        removeSocket();
    }
    delete m_native;
}

bool ResidentServer::listen(const std::string& path) {
    delete m_native;
    m_native = new Native;
    m_native->fd = listenAt(path);
    struct stat status {};
    if (m_native->fd < 0 || stat(path.c_str(), &status) != 0)
        return false;
    g_socketPath = path;
    g_socketInode = status.st_ino;
    static const bool registered = std::atexit(removeSocket) == 0;
    (void)registered;
    auto* notifier = new QSocketNotifier(m_native->fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ResidentServer::acceptClients);
    return true;
}

void ResidentServer::acceptClients() {
    for (;;) {
        const int fd = accept4(m_native->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // The directory keeps others out already; a socket handed across users must not
        // make the instance start programs for them either.
        if (peerUid(fd) != geteuid()) {
            close(fd);
            continue;
        }
        new ResidentClient(new ClientConnection(fd), *this);
    }
}
