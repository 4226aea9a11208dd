#include "Desktop.h"
#include "WlrootsCompositor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Searches depth first and returns the first visible node with exactly this title. An empty
// rectangle means not found, also inside the recursion, so the search goes on past a match that
// has no area.
QRect findWindow(const QJsonObject& node, const QString& title) {
    if (node.value("name").toString() == title && node.value("visible").toBool()) {
        const QJsonObject rect = node.value("rect").toObject();
        return QRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                     rect.value("height").toInt());
    }
    // sway lists floating windows apart from tiled ones, so both lists have to be searched.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            if (const QRect found = findWindow(child.toObject(), title); !found.isEmpty())
                return found;
    return QRect();
}

// sway with wlroots' headless outputs on a magenta background.
class Sway : public WlrootsCompositor {
public:
    QString start(const CompositorSetup& setup) override {
        for (const char* tool : {"sway", "Xwayland", "grim", "swaymsg"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        m_runtimeDir = setup.runtimeDir;

        // sway starts XWayland with its first X program and, since wlroots 0.17, ends it ten
        // seconds after its last, which would take the tests' permission with it: the next X
        // program would meet a new server that turns root's programs away. Forced, XWayland is
        // the one server all along, as on labwc; the configuration's own X program lets root's
        // programs in and tells the tests the display's name.
        const QString displayFile = m_runtimeDir.filePath("display");
        const QString xhost =
            setup.user.isEmpty() ? "" : "xhost +si:localuser:root >/dev/null 2>&1; ";
        QFile config(m_runtimeDir.filePath("sway.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return "cannot write " + config.fileName();
        config.write("xwayland force\n");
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

        m_compositor.start(setup.asUser +
                               QStringList{"env", "-i", "PATH=/usr/bin:/bin",
                                           "XDG_RUNTIME_DIR=" + m_runtimeDir.path()} +
                               headlessVariables(int(setup.screens.size())) +
                               QStringList{"sway", "-c", config.fileName()},
                           m_runtimeDir.filePath("sway.log"));
        if (const QString error = waitForDisplays("sway", displayFile); !error.isEmpty())
            return error;
        return addDevices(setup);
    }

    QProcessEnvironment environment() const override {
        QProcessEnvironment env = WlrootsCompositor::environment();
        env.insert("SWAYSOCK", ipcSocket());
        return env;
    }

    QRect windowNamed(const QString& title) const override {
        return findWindow(QJsonDocument::fromJson(swaymsg({"-t", "get_tree"})).object(), title);
    }
    // sway answers with one result for each command in the string, and only the first is looked
    // at, so pass one command at a time.
    bool command(const QString& command) const override {
        const QJsonArray results = QJsonDocument::fromJson(swaymsg({command})).array();
        return !results.isEmpty() && results.first().toObject().value("success").toBool();
    }

private:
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
};

} // namespace

// Sway is local to its source file, so other code can create it only through here.
std::unique_ptr<Compositor> makeSway() {
    return std::make_unique<Sway>();
}
