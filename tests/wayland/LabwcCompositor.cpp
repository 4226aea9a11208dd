#include "WlrootsCompositor.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>

namespace {

// labwc with wlroots' headless outputs, sized by wlr-randr, as labwc leaves outputs' modes to
// such tools, on a magenta background from swaybg, labwc drawing none of its own.
class Labwc : public WlrootsCompositor {
public:
    static constexpr QRgb background = 0xffff00ff;

    QString start(const CompositorSetup& setup) override {
        for (const char* tool :
             {"labwc", "Xwayland", "grim", "wlr-randr", "swaybg", "xhost"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        m_runtimeDir = setup.runtimeDir;

        // labwc starts XWayland with its first X program and, by default, ends it some
        // seconds after its last, which would take the tests' permission with it; kept, it
        // is the one server all along.
        const QString configDir = m_runtimeDir.filePath("labwc");
        if (!m_runtimeDir.mkpath(configDir))
            return "cannot make " + configDir;
        if (!writeReadable(configDir + "/rc.xml",
                           "<?xml version=\"1.0\"?>\n<labwc_config>\n  <core>\n"
                           "    <xwaylandPersistence>yes</xwaylandPersistence>\n  </core>\n"
                           "</labwc_config>\n"))
            return "cannot write the configuration";

        // The startup script sizes the screens, draws the background and, as the first X
        // program, lets root's programs in and tells the tests the X display's name.
        const QString displayFile = m_runtimeDir.filePath("display");
        QByteArray script = "set -e\n";
        for (int screen = 0; screen < setup.screens.size(); ++screen) {
            const QRect place = setup.screens[screen];
            script += QStringLiteral("wlr-randr --output HEADLESS-%1 --custom-mode %2x%3 --pos "
                                     "%4,%5\n")
                          .arg(screen + 1)
                          .arg(place.width())
                          .arg(place.height())
                          .arg(place.x())
                          .arg(place.y())
                          .toUtf8();
        }
        // swaybg's plain colour is one pixel that labwc stretches, blurred at the edges; an
        // image of that colour, tiled, comes through unchanged.
        QImage tile(64, 64, QImage::Format_RGB32);
        tile.fill(background);
        const QString tileFile = m_runtimeDir.filePath("background.png");
        if (!tile.save(tileFile) || !QFile::setPermissions(tileFile, readable))
            return "cannot write " + tileFile;
        script += "swaybg -i " + tileFile.toUtf8() + " -m tile >/dev/null 2>&1 &\n";
        if (!setup.user.isEmpty())
            script += "xhost +si:localuser:root >/dev/null\n";
        else
            script += "xhost >/dev/null\n";
        script += "echo \"$DISPLAY\" > " + displayFile.toUtf8() + ".new\nmv " +
                  displayFile.toUtf8() + ".new " + displayFile.toUtf8() + "\n";
        const QString startup = m_runtimeDir.filePath("startup.sh");
        if (!writeReadable(startup, script))
            return "cannot write " + startup;

        m_compositor.start(setup.asUser +
                               QStringList{"env", "-i", "PATH=/usr/bin:/bin",
                                           "XDG_RUNTIME_DIR=" + m_runtimeDir.path()} +
                               headlessVariables(int(setup.screens.size())) +
                               QStringList{"labwc", "-C", configDir, "-s", "sh " + startup},
                           m_runtimeDir.filePath("labwc.log"));
        if (const QString error = waitForDisplays("labwc", displayFile); !error.isEmpty())
            return error;
        if (const QString error = waitForBackground(setup); !error.isEmpty())
            return error;
        return addDevices(setup);
    }

    // What labwc tells its own programs.
    QProcessEnvironment environment() const override {
        QProcessEnvironment env = WlrootsCompositor::environment();
        env.insert("XDG_CURRENT_DESKTOP", "labwc:wlroots");
        return env;
    }

private:
    // A file of the tests' that the compositor's user reads.
    static bool writeReadable(const QString& path, const QByteArray& text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        file.close();
        return file.setPermissions(readable);
    }
    static constexpr QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther;
};

} // namespace

std::unique_ptr<Compositor> makeLabwc() {
    return std::make_unique<Labwc>();
}
