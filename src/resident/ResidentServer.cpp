#include "resident/ResidentServer.h"

#include "handoff/LocalSocket.h"
#include "resident/ResidentClient.h"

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

ResidentServer::ResidentServer(std::string display, std::string executable, Serve serve,
                               QObject* parent)
    : QObject(parent), m_display(std::move(display)), m_executable(std::move(executable)),
      m_serve(std::move(serve)) {}

ResidentServer::~ResidentServer() {
    qDeleteAll(findChildren<ResidentClient*>(Qt::FindDirectChildrenOnly));
    delete findChild<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_fd >= 0) {
        close(m_fd);
        removeSocket();
    }
}

bool ResidentServer::listen(const std::string& path) {
    m_fd = listenAt(path);
    struct stat status {};
    if (m_fd < 0 || stat(path.c_str(), &status) != 0)
        return false;
    g_socketPath = path;
    g_socketInode = status.st_ino;
    static const bool registered = std::atexit(removeSocket) == 0;
    (void)registered;
    auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ResidentServer::acceptClients);
    return true;
}

void ResidentServer::acceptClients() {
    for (;;) {
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // The directory keeps others out already; a socket handed across users must not
        // make the instance start programs for them either.
        if (peerUid(fd) != geteuid()) {
            close(fd);
            continue;
        }
        new ResidentClient(fd, *this);
    }
}

bool ResidentServer::acceptable(const Request& request) const {
    return !m_serving && request.display == m_display && request.executable == m_executable;
}

std::optional<int> ResidentServer::serve(const Request& request) {
    m_serving = true;
    struct Done {
        bool& serving;
        ~Done() { serving = false; }
    } done{m_serving};
    return m_serve(request);
}
