#include "WaylandSession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {

// The unprivileged account that runs the compositor when the tests run as root.
const QString compositorUser = QStringLiteral("tarnello-wayland");

void stop(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

WaylandSession::WaylandSession(Options options) {
    if (!start(options))
        stop(m_compositor.get());
}

WaylandSession::~WaylandSession() {
    for (QProcess* process : {m_pointer.get(), m_keyboard.get(), m_compositor.get()})
        stop(process);
}

bool WaylandSession::start(const Options& options) {
    for (const char* tool : {"sway", "Xwayland", "grim", "wtype", "swaymsg"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            m_failure = QStringLiteral("%1 is not installed").arg(tool);
            return false;
        }
    }
    const bool root = geteuid() == 0;
    QStringList launcher;
    if (root) {
        m_user = compositorUser;
        if (!getpwnam(m_user.toLocal8Bit().constData()))
            QProcess::execute("useradd", {"--system", "--user-group", "--no-create-home", "--shell",
                                          "/usr/sbin/nologin", m_user});
        const passwd* account = getpwnam(m_user.toLocal8Bit().constData());
        if (!account || chown(m_runtimeDir.path().toLocal8Bit().constData(), account->pw_uid,
                              account->pw_gid) != 0) {
            m_failure = "cannot run the compositor as " + m_user;
            return false;
        }
        launcher = {"runuser", "-u", m_user, "--"};
    }

    // XWayland starts with the first X program; the configuration's own one lets root's
    // programs in and tells the tests the display's name.
    const QString displayFile = m_runtimeDir.filePath("display");
    const QString xhost = root ? "xhost +si:localuser:root >/dev/null 2>&1; " : "";
    QFile config(m_runtimeDir.filePath("sway.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    for (int screen = 0; screen < options.screens; ++screen)
        config.write(QStringLiteral("output HEADLESS-%1 resolution 1280x1024 position %2 0 bg "
                                    "#ff00ff solid_color\n")
                         .arg(screen + 1)
                         .arg(screen * 1280)
                         .toUtf8());
    config.write("exec sh -c '" + xhost.toUtf8() + "echo \"$DISPLAY\" > " + displayFile.toUtf8() +
                 ".new && mv " + displayFile.toUtf8() + ".new " + displayFile.toUtf8() + "'\n");
    config.close();
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadOther | QFileDevice::ReadGroup);

    m_compositor = std::make_unique<QProcess>();
    m_compositor->setProcessChannelMode(QProcess::MergedChannels);
    m_compositor->setStandardOutputFile(m_runtimeDir.filePath("sway.log"));
    m_compositor->start(launcher.value(0, "env"),
                        launcher.mid(1) +
                            QStringList{
                                "env",
                                "-i",
                                "PATH=/usr/bin:/bin",
                                "XDG_RUNTIME_DIR=" + m_runtimeDir.path(),
                                "WLR_BACKENDS=headless",
                                "WLR_HEADLESS_OUTPUTS=" + QString::number(options.screens),
                                "WLR_LIBINPUT_NO_DEVICES=1",
                                "WLR_RENDERER=pixman",
                                "sway",
                                "-c",
                                config.fileName(),
                            });
    QString socket;
    const bool running = waitFor([&] {
        const QStringList found =
            QDir(m_runtimeDir.path()).entryList({"wayland-*"}, QDir::System | QDir::Files);
        for (const QString& name : found)
            if (!name.endsWith(".lock"))
                socket = name;
        return !socket.isEmpty() && QFile::exists(displayFile);
    });
    if (!running) {
        m_failure = "sway did not start";
        return false;
    }
    QFile display(displayFile);
    display.open(QIODevice::ReadOnly);
    m_xDisplay = QString::fromUtf8(display.readAll()).trimmed();
    m_waylandDisplay = socket;

    m_keyboard = std::make_unique<QProcess>();
    m_keyboard->setProcessEnvironment(environment());
    m_keyboard->start("wtype", {"-s", "86400000"});
    if (options.pointer) {
        m_pointer = std::make_unique<QProcess>();
        m_pointer->setProcessEnvironment(environment());
        m_pointer->start(WAYLAND_POINTER, {QString::number(1280 * options.screens), "1024"});
        if (!m_pointer->waitForReadyRead(10000) || m_pointer->readLine().trimmed() != "ok") {
            m_failure = "no virtual pointer";
            return false;
        }
    }
    // Programs started before the compositor has its devices would miss them.
    const int devices = options.pointer ? 3 : 2;
    if (!waitFor([&] { return seatCapabilities() == devices; })) {
        m_failure = "the seat did not get its keyboard and pointer";
        return false;
    }
    return true;
}

QByteArray WaylandSession::swaymsg(const QStringList& arguments) const {
    const QStringList sockets =
        QDir(m_runtimeDir.path()).entryList({"sway-ipc.*.sock"}, QDir::System | QDir::Files);
    if (sockets.isEmpty())
        return {};
    return output("swaymsg",
                  QStringList{"-s", m_runtimeDir.filePath(sockets.first()), "-r"} + arguments);
}

int WaylandSession::seatCapabilities() const {
    const QJsonArray seats = QJsonDocument::fromJson(swaymsg({"-t", "get_seats"})).array();
    return seats.isEmpty() ? -1 : seats.first().toObject().value("capabilities").toInt(-1);
}

namespace {

QRect findWindow(const QJsonObject& node, const QString& title) {
    if (node.value("name").toString() == title && node.value("visible").toBool()) {
        const QJsonObject rect = node.value("rect").toObject();
        return QRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                     rect.value("height").toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            if (const QRect found = findWindow(child.toObject(), title); !found.isEmpty())
                return found;
    return QRect();
}

} // namespace

QRect WaylandSession::windowNamed(const QString& title) const {
    return findWindow(QJsonDocument::fromJson(swaymsg({"-t", "get_tree"})).object(), title);
}

bool WaylandSession::command(const QString& command) const {
    const QJsonArray results = QJsonDocument::fromJson(swaymsg({command})).array();
    return !results.isEmpty() && results.first().toObject().value("success").toBool();
}

QProcessEnvironment WaylandSession::environment() const {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
    env.insert("WAYLAND_DISPLAY", m_waylandDisplay);
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("DISPLAY", m_xDisplay);
    env.insert("QT_QPA_PLATFORM", m_platform);
    return env;
}

bool WaylandSession::movePointer(QPoint to) {
    if (!pointerCommand(QStringLiteral("move %1 %2").arg(to.x()).arg(to.y())))
        return false;
    m_pointerAt = to;
    return true;
}

bool WaylandSession::click(Qt::MouseButton button) {
    return pointerCommand(button == Qt::RightButton ? QStringLiteral("rightclick")
                                                    : QStringLiteral("click"));
}

bool WaylandSession::pointerCommand(const QString& command) {
    if (!m_pointer || m_pointer->state() != QProcess::Running)
        return false;
    m_pointer->write(command.toUtf8() + '\n');
    return m_pointer->waitForReadyRead(5000) && m_pointer->readLine().trimmed() == "ok";
}

bool WaylandSession::type(const QStringList& arguments) const {
    int exitCode = -1;
    output("wtype", arguments, &exitCode);
    return exitCode == 0;
}

QImage WaylandSession::screenshot() const {
    return QImage::fromData(output("grim", {"-t", "ppm", "-"}), "PPM");
}

QRect WaylandSession::areaWhere(const std::function<bool(int x, int y, QRgb)>& drawn) const {
    const QImage screen = screenshot().convertToFormat(QImage::Format_RGB32);
    // The pointer's picture is drawn into the screenshot with its tip at the pointer.
    const QRect cursor = m_pointer ? QRect(m_pointerAt - QPoint(4, 4), QSize(40, 40)) : QRect();
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if (!cursor.contains(x, y) && drawn(x, y, line[x]))
                area |= QRect(x, y, 1, 1);
    }
    return area;
}

QRect WaylandSession::drawnArea() const {
    return areaWhere(
        [](int, int, QRgb pixel) { return pixel != background && pixel != 0xff000000; });
}

QRect WaylandSession::changedArea(const QImage& before) const {
    const QImage earlier = before.convertToFormat(QImage::Format_RGB32);
    return areaWhere([&](int x, int y, QRgb pixel) { return earlier.pixel(x, y) != pixel; });
}
