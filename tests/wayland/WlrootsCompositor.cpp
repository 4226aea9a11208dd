/*
 * Does what the wlroots compositors have in common: finding their displays, giving them input
 * devices and taking screenshots. A subclass starts m_compositor and calls waitForDisplays first,
 * because the tools and the input helper reach the compositor through the display names it learns.
 * addDevices then starts the helper, and each later pointer or key action is one line written to
 * it and one line read back. Methods that return a QString return an empty one on success and the
 * reason otherwise.
 */
#include "WlrootsCompositor.h"

#include "Desktop.h"

#include <QFile>

namespace {

void stop(QProcess* process) {
    // There is no process yet when the start failed before addDevices.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after three seconds, so the destructor cannot hang on a process
    // that ignores the request.
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

WlrootsCompositor::~WlrootsCompositor() {
    // The helper is a client of the compositor, so it goes first.
    stop(m_input.get());
    m_compositor.stop();
}

QProcessEnvironment WlrootsCompositor::environment() const {
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
    env.insert("WAYLAND_DISPLAY", m_waylandDisplay);
    env.insert("DISPLAY", m_xDisplay);
    return env;
}

QString WlrootsCompositor::movePointer(QPoint to) {
    if (!m_hasPointer)
        return "no pointer";
    return inputCommand(QStringLiteral("move %1 %2").arg(to.x()).arg(to.y()));
}

QString WlrootsCompositor::click(Qt::MouseButton button) {
    if (!m_hasPointer)
        return "no pointer";
    // Any button but the right one counts as the left.
    return inputCommand(button == Qt::RightButton ? QStringLiteral("rightclick")
                                                  : QStringLiteral("click"));
}

QString WlrootsCompositor::press(const QStringList& keys) {
    // Stops at the first key that fails; the keys before it have already been typed.
    for (const QString& key : keys)
        if (const QString error = inputCommand("key " + key); !error.isEmpty())
            return error + " (key " + key + ")";
    return {};
}

QImage WlrootsCompositor::screenshot() {
    return QImage::fromData(runProgram("grim", {"-t", "ppm", "-"}, tools()), "PPM");
}

QStringList WlrootsCompositor::headlessVariables(int screens) {
    return {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + QString::number(screens),
            "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"};
}

QString WlrootsCompositor::waitForDisplays(const QString& name, const QString& displayFile) {
    QString socket;
    const bool running = Desktop::waitFor([&] {
        // libwayland keeps a lock file beside its socket, such as wayland-1.lock for wayland-1,
        // which must not be taken for the socket.
        const QStringList found =
            QDir(m_runtimeDir.path()).entryList({"wayland-*"}, QDir::System | QDir::Files);
        for (const QString& each : found)
            if (!each.endsWith(".lock"))
                socket = each;
        // sway's configuration writes the display file under another name and then renames it, so
        // once it exists it is complete.
        return !socket.isEmpty() && QFile::exists(displayFile);
    });
    if (!running)
        return name + " did not start";
    QFile display(displayFile);
    if (!display.open(QIODevice::ReadOnly))
        return "cannot read " + displayFile;
    m_xDisplay = QString::fromUtf8(display.readAll()).trimmed();
    m_waylandDisplay = socket;
    return {};
}

QString WlrootsCompositor::addDevices(const CompositorSetup& setup) {
    // The pointer's positions are taken within the box around all screens.
    QRect layout;
    for (const QRect& screen : setup.screens)
        layout |= screen;
    // QRect's right() and bottom() are the last pixels inside: two 1280×1024 screens side by side
    // end at 2559 and 1023, which gives 2560 and 1024.
    QStringList arguments{QString::number(layout.right() + 1),
                          QString::number(layout.bottom() + 1)};
    if (!setup.pointer)
        arguments << "--no-pointer";
    m_input = std::make_unique<QProcess>();
    // Holds the display names only after waitForDisplays has stored them.
    m_input->setProcessEnvironment(tools());
    m_input->start(WAYLAND_POINTER, arguments);
    if (!m_input->waitForReadyRead(10000) || m_input->readLine().trimmed() != "ok")
        return "no virtual pointer and keyboard";
    m_hasPointer = setup.pointer;
    const QString devices = setup.pointer ? "ok 3" : "ok 2";
    // Asks anew each round, as the compositor may take up the devices later than the helper's
    // "ok".
    const bool added = Desktop::waitFor([&] {
        m_input->write("seat\n");
        return m_input->waitForReadyRead(5000) && m_input->readLine().trimmed() == devices;
    });
    return added ? QString() : "the seat did not get its keyboard and pointer";
}

QProcessEnvironment WlrootsCompositor::tools() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted last, so the compositor's displays replace those of the surrounding session.
    env.insert(environment());
    return env;
}

QString WlrootsCompositor::waitForBackground(const CompositorSetup& setup) {
    QList<QRgb> seen;
    const bool shown = Desktop::waitFor([&] {
        const QImage shot = screenshot().convertToFormat(QImage::Format_RGB32);
        // Cleared each round, so the error below lists only the last round's colours. The setup
        // needs at least one screen, or first() has nothing to return.
        seen.clear();
        // A point outside the picture counts as black, so a failed or too small screenshot never
        // passes as a background.
        for (const QRect& screen : setup.screens)
            for (const QPoint at : {screen.topLeft(), screen.center(), screen.bottomRight()})
                seen.append(shot.valid(at) ? shot.pixel(at) : 0xff000000);
        return seen.count(seen.first()) == seen.size() && seen.first() != 0xff000000;
    });
    if (shown)
        return {};
    QStringList colours;
    for (const QRgb colour : seen)
        colours.append(QString::number(colour, 16));
    return "the background did not come up: " + colours.join(' ');
}

QString WlrootsCompositor::inputCommand(const QString& command) {
    if (!m_input || m_input->state() != QProcess::Running)
        return "no input devices";
    m_input->write(command.toUtf8() + '\n');
    if (!m_input->waitForReadyRead(5000))
        return "the input devices did not answer";
    // Reads exactly one line for the one command written, which keeps answers matched to commands.
    const QString answer = QString::fromUtf8(m_input->readLine()).trimmed();
    return answer == "ok" ? QString() : answer;
}
