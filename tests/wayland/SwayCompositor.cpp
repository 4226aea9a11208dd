#include "Compositor.h"
#include "Desktop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

void stop(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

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

// sway with wlroots' headless outputs on a magenta background; a virtual pointer of our own
// (wayland_pointer), wtype's virtual keyboard and grim's screenshots.
class Sway : public Compositor {
public:
    ~Sway() override {
        stop(m_pointer.get());
        stop(m_keyboard.get());
        m_sway.stop();
    }

    QString start(const CompositorSetup& setup) override {
        for (const char* tool : {"sway", "Xwayland", "grim", "wtype", "swaymsg"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        m_runtimeDir = setup.runtimeDir;

        // XWayland starts with the first X program; the configuration's own one lets root's
        // programs in and tells the tests the display's name.
        const QString displayFile = m_runtimeDir.filePath("display");
        const QString xhost =
            setup.user.isEmpty() ? "" : "xhost +si:localuser:root >/dev/null 2>&1; ";
        QFile config(m_runtimeDir.filePath("sway.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return "cannot write " + config.fileName();
        for (int screen = 0; screen < setup.screens.size(); ++screen) {
            const QRect place = setup.screens[screen];
            config.write(QStringLiteral("output HEADLESS-%1 resolution %2x%3 position %4 %5 bg "
                                        "#ff00ff solid_color\n")
                             .arg(screen + 1)
                             .arg(place.width())
                             .arg(place.height())
                             .arg(place.x())
                             .arg(place.y())
                             .toUtf8());
        }
        config.write("exec sh -c '" + xhost.toUtf8() + "echo \"$DISPLAY\" > " +
                     displayFile.toUtf8() + ".new && mv " + displayFile.toUtf8() + ".new " +
                     displayFile.toUtf8() + "'\n");
        config.close();
        config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadOther | QFileDevice::ReadGroup);

        m_sway.start(setup.asUser +
                         QStringList{
                             "env",
                             "-i",
                             "PATH=/usr/bin:/bin",
                             "XDG_RUNTIME_DIR=" + m_runtimeDir.path(),
                             "WLR_BACKENDS=headless",
                             "WLR_HEADLESS_OUTPUTS=" + QString::number(setup.screens.size()),
                             "WLR_LIBINPUT_NO_DEVICES=1",
                             "WLR_RENDERER=pixman",
                             "sway",
                             "-c",
                             config.fileName(),
                         },
                     m_runtimeDir.filePath("sway.log"));
        QString socket;
        const bool running = Desktop::waitFor([&] {
            const QStringList found =
                QDir(m_runtimeDir.path()).entryList({"wayland-*"}, QDir::System | QDir::Files);
            for (const QString& name : found)
                if (!name.endsWith(".lock"))
                    socket = name;
            return !socket.isEmpty() && QFile::exists(displayFile);
        });
        if (!running)
            return "sway did not start";
        QFile display(displayFile);
        display.open(QIODevice::ReadOnly);
        m_xDisplay = QString::fromUtf8(display.readAll()).trimmed();
        m_waylandDisplay = socket;

        m_keyboard = std::make_unique<QProcess>();
        m_keyboard->setProcessEnvironment(tools());
        m_keyboard->start("wtype", {"-s", "86400000"});
        if (setup.pointer) {
            // The pointer's positions are taken within the box around all screens.
            QRect layout;
            for (const QRect& screen : setup.screens)
                layout |= screen;
            m_pointer = std::make_unique<QProcess>();
            m_pointer->setProcessEnvironment(tools());
            m_pointer->start(WAYLAND_POINTER, {QString::number(layout.right() + 1),
                                               QString::number(layout.bottom() + 1)});
            if (!m_pointer->waitForReadyRead(10000) || m_pointer->readLine().trimmed() != "ok")
                return "no virtual pointer";
        }
        // Programs started before the compositor has its devices would miss them.
        const int devices = setup.pointer ? 3 : 2;
        if (!Desktop::waitFor([&] { return seatCapabilities() == devices; }))
            return "the seat did not get its keyboard and pointer";
        return {};
    }

    QProcessEnvironment environment() const override {
        QProcessEnvironment env;
        env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
        env.insert("WAYLAND_DISPLAY", m_waylandDisplay);
        env.insert("DISPLAY", m_xDisplay);
        env.insert("SWAYSOCK", ipcSocket());
        return env;
    }
    bool hasPointer() const override { return m_pointer != nullptr; }

    QString movePointer(QPoint to) override {
        return pointerCommand(QStringLiteral("move %1 %2").arg(to.x()).arg(to.y()));
    }
    QString click(Qt::MouseButton button) override {
        return pointerCommand(button == Qt::RightButton ? QStringLiteral("rightclick")
                                                        : QStringLiteral("click"));
    }
    QString press(const QStringList& keys) override {
        QStringList arguments;
        for (const QString& key : keys)
            arguments << "-k" << key;
        int exitCode = -1;
        runProgram("wtype", arguments, tools(), &exitCode);
        return exitCode == 0 ? QString() : "wtype failed";
    }
    QImage screenshot() override {
        return QImage::fromData(runProgram("grim", {"-t", "ppm", "-"}, tools()), "PPM");
    }
    bool screenshotsShowThePointer() const override { return true; }

    QRect windowNamed(const QString& title) const override {
        return findWindow(QJsonDocument::fromJson(swaymsg({"-t", "get_tree"})).object(), title);
    }
    bool command(const QString& command) const override {
        const QJsonArray results = QJsonDocument::fromJson(swaymsg({command})).array();
        return !results.isEmpty() && results.first().toObject().value("success").toBool();
    }

private:
    // What sway's own tools run with.
    QProcessEnvironment tools() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment());
        return env;
    }
    QString pointerCommand(const QString& command) {
        if (!m_pointer || m_pointer->state() != QProcess::Running)
            return "no pointer";
        m_pointer->write(command.toUtf8() + '\n');
        return m_pointer->waitForReadyRead(5000) && m_pointer->readLine().trimmed() == "ok"
                   ? QString()
                   : "the pointer did not answer";
    }
    // sway's IPC socket, which it names to its programs in SWAYSOCK; empty before it is there.
    QString ipcSocket() const {
        const QStringList sockets =
            QDir(m_runtimeDir.path()).entryList({"sway-ipc.*.sock"}, QDir::System | QDir::Files);
        return sockets.isEmpty() ? QString() : m_runtimeDir.filePath(sockets.first());
    }
    QByteArray swaymsg(const QStringList& arguments) const {
        const QString socket = ipcSocket();
        if (socket.isEmpty())
            return {};
        return runProgram("swaymsg", QStringList{"-s", socket, "-r"} + arguments, tools());
    }
    // The seat's capabilities: 1 pointer, 2 keyboard, -1 when the compositor does not answer.
    int seatCapabilities() const {
        const QJsonArray seats = QJsonDocument::fromJson(swaymsg({"-t", "get_seats"})).array();
        return seats.isEmpty() ? -1 : seats.first().toObject().value("capabilities").toInt(-1);
    }

    QDir m_runtimeDir;
    ProcessGroup m_sway;
    std::unique_ptr<QProcess> m_keyboard;
    std::unique_ptr<QProcess> m_pointer;
    QString m_waylandDisplay;
    QString m_xDisplay;
};

} // namespace

std::unique_ptr<Compositor> makeSway() {
    return std::make_unique<Sway>();
}
