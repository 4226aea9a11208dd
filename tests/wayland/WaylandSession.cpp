/*
 * Runs one headless compositor for a test and passes the test's input and screenshot requests on
 * to it. The constructor picks the compositor, gives it a runtime directory and, under root, an
 * unprivileged account, then starts it; when the start fails, the reason stays in m_failure and
 * the compositor object is dropped. The input and screenshot methods return false or something
 * empty without a compositor. The area methods scan screenshots pixel by pixel and rely on the
 * position that the last successful movePointer stored.
 */
#include "WaylandSession.h"

#include "Compositor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The unprivileged account that runs the compositors when the tests run as root.
const QString compositorUser = QStringLiteral("tarnello-wayland");

// The account, made on first use. The desktops' test processes start side by side, and two
// useradd runs at once can leave a process running as a user id that no longer has an
// account, so one process at a time looks and makes.
const passwd* compositorAccount() {
    const QByteArray name = compositorUser.toLocal8Bit();
    // Without the lock file the lookup still goes ahead, only unguarded.
    const int lock = open("/tmp/tarnello-wayland-account.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!getpwnam(name.constData()))
        QProcess::execute("useradd", {"--system", "--user-group", "--no-create-home", "--shell",
                                      "/usr/sbin/nologin", compositorUser});
    // Looked up again whatever useradd returned: null here means there is no account. The result
    // points to getpwnam's static storage, so a later lookup may overwrite it.
    const passwd* account = getpwnam(name.constData());
    // Closing the descriptor also releases the flock; O_CLOEXEC kept useradd from inheriting it.
    if (lock >= 0)
        close(lock);
    return account;
}

} // namespace

WaylandSession::WaylandSession(Options options) : m_options(options) {
    switch (options.kind) {
    case Kind::Sway:
        m_compositor = makeSway();
        break;
    case Kind::GnomeShell:
        m_compositor = makeGnomeShell();
        break;
    case Kind::Kwin:
        m_compositor = makeKwin();
        break;
    case Kind::Labwc:
        m_compositor = makeLabwc();
        break;
    }
    CompositorSetup setup;
    setup.screens = screens();
    setup.pointer = options.pointer;
    setup.runtimeDir = m_runtimeDir.path();
    if (geteuid() == 0) {
        setup.user = compositorUser;
        const passwd* account = compositorAccount();
        // QTemporaryDir makes a directory that only its owner, here root, can enter, so the
        // compositor could not put its sockets there without the chown.
        if (!account || chown(m_runtimeDir.path().toLocal8Bit().constData(), account->pw_uid,
                              account->pw_gid) != 0) {
            m_failure = "cannot run the compositor as " + setup.user;
            return;
        }
        setup.asUser = {"runuser", "-u", setup.user, "--"};
    }
    m_failure = m_compositor->start(setup);
    // The other methods take a null compositor as a session that does not run.
    if (!m_failure.isEmpty())
        m_compositor.reset();
}

// Defined here because unique_ptr needs the complete Compositor to delete it. Members go in
// reverse order, so the compositor ends before its runtime directory is removed.
WaylandSession::~WaylandSession() = default;

QProcessEnvironment WaylandSession::environment() const {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_SESSION_TYPE", "wayland");
    // "xwayland" is this class's own word, not a Qt platform, so Qt is given xcb for it.
    env.insert("QT_QPA_PLATFORM", m_platform == "xwayland" ? QStringLiteral("xcb") : m_platform);
    if (m_compositor)
        env.insert(m_compositor->environment());
    // As where Qt's Wayland plugin is missing: a Wayland session, in which the program's Wayland
    // connection fails.
    if (m_platform == "xwayland")
        env.insert("WAYLAND_DISPLAY", "no-wayland-for-qt");
    return env;
}

QList<QRect> WaylandSession::screens() const {
    QList<QRect> screens;
    for (int screen = 0; screen < m_options.screens; ++screen) {
        // With three screens and mixedSizes, they start at x = 0, 1280 and 2560, and the third is
        // 1024×768.
        const bool smaller = m_options.mixedSizes && screen == m_options.screens - 1;
        screens.append(QRect(screen * 1280, 0, smaller ? 1024 : 1280, smaller ? 768 : 1024));
    }
    return screens;
}

bool WaylandSession::hasPointer() const {
    return m_compositor && m_compositor->hasPointer();
}

bool WaylandSession::movePointer(QPoint to) {
    if (!m_compositor || !m_compositor->movePointer(to).isEmpty())
        return false;
    // Stored only once the compositor took the move, since areaWhere leaves out the pointer's
    // picture around this point.
    m_pointerAt = to;
    return true;
}

bool WaylandSession::click(Qt::MouseButton button) {
    return m_compositor && m_compositor->click(button).isEmpty();
}

bool WaylandSession::press(const QStringList& keys) const {
    return m_compositor && m_compositor->press(keys).isEmpty();
}

QRect WaylandSession::windowNamed(const QString& title) const {
    return m_compositor ? m_compositor->windowNamed(title) : QRect();
}

bool WaylandSession::command(const QString& command) const {
    return m_compositor && m_compositor->command(command);
}

// Format_RGB32 gives each pixel an alpha of 0xff, which comparisons with `background` need, and
// the 32-bit layout that areaWhere reads.
QImage WaylandSession::screenshot() const {
    return m_compositor ? m_compositor->screenshot().convertToFormat(QImage::Format_RGB32)
                        : QImage();
}

QRect WaylandSession::areaWhere(const QImage& screen,
                                const std::function<bool(int x, int y, QRgb)>& drawn,
                                bool skipRestless) const {
    // With the pointer at (100, 100), the square left out for its picture covers 96 to 135 in both
    // directions.
    QList<QRect> skipped =
        skipRestless && m_compositor ? m_compositor->restlessAreas() : QList<QRect>();
    // The pointer's picture is drawn into the screenshot with its tip at the pointer.
    if (m_compositor && m_compositor->screenshotsShowThePointer() && m_compositor->hasPointer())
        skipped.append(QRect(m_pointerAt - QPoint(4, 4), QSize(40, 40)));
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if (!drawn(x, y, line[x]))
                continue;
            // Uniting with an empty rectangle gives the other one, so the first pixel starts the
            // area. Pixels at (3, 5) and (10, 7) make it 8×3 at (3, 5).
            if (std::none_of(skipped.begin(), skipped.end(),
                             [&](const QRect& rect) { return rect.contains(x, y); }))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QRect WaylandSession::drawnArea() const {
    return areaWhere(
        screenshot(),
        [](int, int, QRgb pixel) { return pixel != background && pixel != 0xff000000; }, false);
}

QRect WaylandSession::changedArea(const QImage& before) const {
    return changedArea(before, screenshot());
}

QRect WaylandSession::changedArea(const QImage& before, const QImage& now) const {
    const QImage earlier = before.convertToFormat(QImage::Format_RGB32);
    const QImage later = now.convertToFormat(QImage::Format_RGB32);
    // The comparison below reads `earlier` at coordinates of `later`, so it needs equal sizes;
    // otherwise everything counts as changed.
    if (earlier.size() != later.size())
        return later.rect();
    return areaWhere(
        later,
        [&](int x, int y, QRgb pixel) {
            return reinterpret_cast<const QRgb*>(earlier.constScanLine(y))[x] != pixel;
        },
        true);
}
