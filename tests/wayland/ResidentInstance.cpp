#include "ResidentInstance.h"

#include "Desktop.h"
#include "ProcessMaps.h"
#include "Sandbox.h"
#include "handoff/LocalSocket.h"
#include "handoff/QtPart.h"
#include "handoff/ResidentPath.h"

#include <QFile>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether the instance at `path` reads what comes to it: it drops a connection that sends no
// request, once its event loop runs. A socket that merely exists may belong to an instance
// that still starts, whose clients would give up on it.
bool readsRequests(const QString& path) {
    const int fd = connectTo(QFile::encodeName(path).toStdString());
    if (fd < 0)
        return false;
    bool dropped = false;
    if (sendAll(fd, "GET / HTTP/1.0\r\n\r\n")) {
        pollfd readable{fd, POLLIN, 0};
        char byte;
        dropped = poll(&readable, 1, 20000) == 1 && recv(fd, &byte, 1, 0) == 0;
    }
    close(fd);
    return dropped;
}

} // namespace

ResidentInstance::ResidentInstance(const Desktop& desktop, const Sandbox& sandbox)
    : m_desktop(desktop), m_sandbox(sandbox) {}

ResidentInstance::~ResidentInstance() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString ResidentInstance::socketPath() const {
    // Instances of earlier cases, on other displays, may have left theirs.
    const auto env = m_desktop.environment();
    const QString path = QString::fromStdString(residentSocketPath(
        env.value("XDG_RUNTIME_DIR").toStdString(),
        displayOf(env.value("DISPLAY").toStdString(), env.value("WAYLAND_DISPLAY").toStdString())));
    return QFile::exists(path) ? path : QString();
}

QString ResidentInstance::start() {
    auto env = m_desktop.environment();
    env.insert("XDG_DATA_HOME", m_sandbox.dataHome());
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_sandbox.dir());
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(m_sandbox.residentLink(), {});
    if (!m_process.waitForStarted(10000))
        return "the instance did not start";
    // A socket left by an instance before this one is taken over by it.
    if (!Desktop::waitFor([&] { return running() && readsRequests(socketPath()); }, 30000))
        return running() ? "the instance does not answer" : "the instance ended";
    return {};
}

bool ResidentInstance::handedOver(qint64 pid) {
    const QByteArray maps = mappedFiles(pid);
    return !maps.isEmpty() && !maps.contains(QtPartLibrary);
}
