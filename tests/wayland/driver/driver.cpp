// Drives a headless GNOME Shell or KWin for the tests, the way sway is driven by
// wayland_pointer and grim, which neither of the two supports. It runs as the
// compositor's own user, in the compositor's session: GNOME Shell takes input and gives
// screenshots only over that session's bus, and KWin hands its input protocol only to a
// program of its own user that a desktop entry names.
//
//   desktop_driver gnome|kwin SCREENS
//
// It reads commands from standard input, one a line, and answers each with "ok" once the
// compositor has taken it, or with "error" and the reason:
//   move X Y          places the pointer at (X, Y) of the screens side by side
//   click, rightclick presses and releases the left or right button
//   key NAME          presses and releases the key of an X key name (a, Escape, Down …)
//   screenshot FILE   writes a picture of all screens to FILE
//   overview on|off   (gnome) opens or closes the Activities overview, and answers once it
//                     has come to rest
//   backdrop RRGGBB   (kwin) fills every screen with one colour, behind every window that
//                     comes later; KWin's own background is black, like a menu's shadow
// Before the first command it answers "ok" once the desktop is ready for the tests.
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QRect>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef TARNELLO_FAKE_INPUT
#include "fake-input-client-protocol.h"

#include <wayland-client.h>
#endif

namespace {

struct Key {
    quint32 keysym;
    quint32 evdev;
};

// The keys the tests type, by their X names: the keysym for GNOME, which takes keys by
// meaning, and the evdev code for KWin, which takes them by place on a US keyboard.
std::optional<Key> keyNamed(const QString& name) {
    static const std::map<QString, Key> named = {
        {"space", {0x20, 57}},       {"Escape", {0xff1b, 1}},  {"Return", {0xff0d, 28}},
        {"Tab", {0xff09, 15}},       {"Up", {0xff52, 103}},    {"Down", {0xff54, 108}},
        {"Left", {0xff51, 105}},     {"Right", {0xff53, 106}}, {"Shift_L", {0xffe1, 42}},
        {"BackSpace", {0xff08, 14}},
    };
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    // a to z
    static const quint32 letterCodes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (name.size() == 1 && name[0] >= u'a' && name[0] <= u'z')
        return Key{name[0].unicode(), letterCodes[name[0].unicode() - u'a']};
    return std::nullopt;
}

// BTN_LEFT and BTN_RIGHT of linux/input-event-codes.h
constexpr quint32 leftButton = 0x110;
constexpr quint32 rightButton = 0x111;

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// What every desktop does; an empty answer means done, anything else is what went wrong.
class Driver {
public:
    virtual ~Driver() = default;
    virtual QString start(int screens) = 0;
    virtual QString move(double x, double y) = 0;
    virtual QString button(quint32 button) = 0;
    virtual QString key(const Key& key) = 0;
    virtual QString screenshot(const QString& file) = 0;
    virtual QString backdrop(QColor) { return "this desktop needs no backdrop"; }
    virtual QString overview(bool) { return "this desktop has no overview"; }
};

QString errorOf(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

// A property of a D-Bus object, with its containers as they came (QDBusArgument).
QVariant propertyOf(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& name) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    get << interface << name;
    const QDBusMessage reply = bus.call(get);
    return reply.type() == QDBusMessage::ReplyMessage
               ? reply.arguments().value(0).value<QDBusVariant>().variant()
               : QVariant();
}

// GNOME Shell: input through a remote-desktop session of mutter, screenshots through the
// shell's own interface. mutter makes the session's pointer and keyboard on their first use,
// so a session that never moves the pointer has none.
class GnomeDriver : public Driver {
public:
    QString start(int screens) override {
        QDBusConnectionInterface* bus = m_bus.interface();
        if (!bus)
            return "no session bus";
        const bool up = waitFor(
            [&] {
                for (const char* name :
                     {"org.gnome.Mutter.RemoteDesktop", "org.gnome.Mutter.ScreenCast",
                      "org.gnome.Shell", "org.gnome.Shell.Screenshot"})
                    if (!bus->isServiceRegistered(name))
                        return false;
                return true;
            },
            30000);
        if (!up)
            return "GNOME Shell did not come up on the session bus";
        // The shell answers screenshots only to a caller that owns one of the names it
        // trusts. The screenshot tool's own is one of them on GNOME Shell 43 and 48 but not on
        // 51; that of the settings daemon's media keys, which take screenshots for a hot key,
        // is one on all three.
        if (bus->registerService("org.gnome.SettingsDaemon.MediaKeys") !=
            QDBusConnectionInterface::ServiceRegistered)
            return "cannot own org.gnome.SettingsDaemon.MediaKeys";

        QDBusInterface remoteDesktop("org.gnome.Mutter.RemoteDesktop",
                                     "/org/gnome/Mutter/RemoteDesktop",
                                     "org.gnome.Mutter.RemoteDesktop", m_bus);
        const QDBusReply<QDBusObjectPath> session = remoteDesktop.call("CreateSession");
        if (!session.isValid())
            return "no remote-desktop session: " + session.error().message();
        m_session = std::make_unique<QDBusInterface>(
            "org.gnome.Mutter.RemoteDesktop", session.value().path(),
            "org.gnome.Mutter.RemoteDesktop.Session", m_bus);
        const QString id =
            propertyOf(m_bus, "org.gnome.Mutter.RemoteDesktop", session.value().path(),
                       "org.gnome.Mutter.RemoteDesktop.Session", "SessionId")
                .toString();
        // Absolute pointer positions are given on a screen cast's stream, one per screen.
        QDBusInterface screenCast("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                                  "org.gnome.Mutter.ScreenCast", m_bus);
        const QDBusReply<QDBusObjectPath> cast =
            screenCast.call("CreateSession", QVariantMap{{"remote-desktop-session-id", id}});
        if (!cast.isValid())
            return "no screen-cast session: " + cast.error().message();
        QDBusInterface castSession("org.gnome.Mutter.ScreenCast", cast.value().path(),
                                   "org.gnome.Mutter.ScreenCast.Session", m_bus);
        std::vector<QString> streams;
        for (int screen = 0; screen < screens; ++screen) {
            const QDBusReply<QDBusObjectPath> stream = castSession.call(
                "RecordMonitor", QStringLiteral("Meta-%1").arg(screen), QVariantMap{});
            if (!stream.isValid())
                return "cannot follow screen " + QString::number(screen) + ": " +
                       stream.error().message();
            streams.push_back(stream.value().path());
        }
        if (const QString error = errorOf(m_session->call("Start")); !error.isEmpty())
            return "the remote-desktop session did not start: " + error;
        for (const QString& path : streams) {
            const QVariantMap parameters = qdbus_cast<QVariantMap>(
                propertyOf(m_bus, "org.gnome.Mutter.ScreenCast", path,
                           "org.gnome.Mutter.ScreenCast.Stream", "Parameters"));
            const QPoint position = pair(parameters.value("position"));
            const QPoint size = pair(parameters.value("size"));
            if (size.isNull())
                return "no place for the stream " + path;
            m_screens.push_back({path, QRect(position, QSize(size.x(), size.y()))});
        }

        // The first key of a new session reaches no program, and the shell opens in the
        // Activities overview, which Escape leaves.
        if (const QString error = key(*keyNamed("Shift_L")); !error.isEmpty())
            return error;
        const auto overview = [&] {
            return propertyOf(m_bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                              "OverviewActive")
                .toBool();
        };
        waitFor(overview, 5000);
        const bool left = waitFor(
            [&] {
                if (!overview())
                    return true;
                key(*keyNamed("Escape"));
                return waitFor([&] { return !overview(); }, 2000);
            },
            20000);
        return left ? QString() : "the overview did not close";
    }

    QString move(double x, double y) override {
        for (const auto& [stream, area] : m_screens)
            if (area.contains(QPointF(x, y).toPoint()))
                return errorOf(m_session->call("NotifyPointerMotionAbsolute", stream, x - area.x(),
                                               y - area.y()));
        return "no screen there";
    }
    QString button(quint32 button) override {
        for (bool pressed : {true, false}) {
            if (const QString error =
                    errorOf(m_session->call("NotifyPointerButton", int(button), pressed));
                !error.isEmpty())
                return error;
            // Held as a hand holds it: with the release right behind the press, GNOME Shell 48
            // now and then closed at once a menu that the press had opened.
            if (pressed)
                QThread::msleep(50);
        }
        return {};
    }
    QString key(const Key& key) override {
        for (bool pressed : {true, false})
            if (const QString error =
                    errorOf(m_session->call("NotifyKeyboardKeysym", key.keysym, pressed));
                !error.isEmpty())
                return error;
        return {};
    }
    QString screenshot(const QString& file) override {
        QDBusInterface screenshot("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", m_bus);
        const QDBusMessage reply = screenshot.call("Screenshot", false, false, file);
        if (const QString error = errorOf(reply); !error.isEmpty())
            return error;
        return reply.arguments().value(0).toBool() ? QString() : "the shell took no screenshot";
    }

    QString overview(bool open) override {
        QDBusMessage set = QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                          "org.freedesktop.DBus.Properties", "Set");
        set << "org.gnome.Shell"
            << "OverviewActive" << QVariant::fromValue(QDBusVariant(open));
        if (const QString error = errorOf(m_bus.call(set)); !error.isEmpty())
            return error;
        if (!waitFor([&] { return overviewActive() == open; }, 5000))
            return open ? "the overview did not open" : "the overview did not close";
        // The property changes as the animation starts; the screens rest once it has ended.
        const QString file = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/overview.png";
        QImage last;
        const bool still = waitFor(
            [&] {
                QThread::msleep(100);
                if (!screenshot(file).isEmpty())
                    return false;
                QImage now(file);
                return std::exchange(last, now) == now && !now.isNull();
            },
            10000);
        QFile::remove(file);
        return still ? QString() : "the screens did not come to rest";
    }

private:
    bool overviewActive() const {
        return propertyOf(m_bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                          "OverviewActive")
            .toBool();
    }
    static QPoint pair(const QVariant& value) {
        const auto argument = value.value<QDBusArgument>();
        int first = 0, second = 0;
        argument.beginStructure();
        argument >> first >> second;
        argument.endStructure();
        return QPoint(first, second);
    }

    QDBusConnection m_bus = QDBusConnection::sessionBus();
    std::unique_ptr<QDBusInterface> m_session;
    std::vector<std::pair<QString, QRect>> m_screens;
};

#ifdef TARNELLO_FAKE_INPUT

// A window of one colour filling a screen.
class Backdrop : public QRasterWindow {
public:
    explicit Backdrop(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), m_colour);
    }

private:
    QColor m_colour;
};

// KWin: input through its fake-input protocol on a Wayland connection of our own,
// screenshots through its screenshot interface, which writes the pixels into a pipe.
class KwinDriver : public Driver {
public:
    ~KwinDriver() override {
        if (m_display)
            wl_display_disconnect(m_display);
    }

    QString start(int) override {
        m_display = wl_display_connect(nullptr);
        if (!m_display)
            return "no Wayland display";
        wl_registry* registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener = {
            [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
                if (std::string(interface) == org_kde_kwin_fake_input_interface.name)
                    *static_cast<uint32_t*>(data) = name;
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &m_inputName);
        wl_display_roundtrip(m_display);
        m_registry = registry;
        if (!m_inputName)
            return "KWin offers no fake input to this program: is a desktop entry with its "
                   "path in ~/.local/share/applications?";
        QDBusConnectionInterface* bus = m_bus.interface();
        if (!bus || !waitFor([&] { return bus->isServiceRegistered("org.kde.KWin"); }, 30000))
            return "KWin did not come up on the session bus";
        return {};
    }

    QString move(double x, double y) override {
        if (const QString error = input(); !error.isEmpty())
            return error;
        org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
        return roundtrip();
    }
    QString button(quint32 button) override {
        if (const QString error = input(); !error.isEmpty())
            return error;
        for (uint32_t state : {1u, 0u})
            org_kde_kwin_fake_input_button(m_input, button, state);
        return roundtrip();
    }
    QString key(const Key& key) override {
        if (const QString error = input(); !error.isEmpty())
            return error;
        for (uint32_t state : {1u, 0u})
            org_kde_kwin_fake_input_keyboard_key(m_input, key.evdev, state);
        return roundtrip();
    }

    QString screenshot(const QString& file) override {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return "no pipe";
        // KWin writes the pixels once it has answered, from a thread of its own; reading
        // them beside the call keeps a full pipe from stopping either side.
        QByteArray pixels;
        std::thread reader([&pixels, end = pipeEnds[0]] {
            char buffer[65536];
            ssize_t got;
            while ((got = read(end, buffer, sizeof buffer)) > 0)
                pixels.append(buffer, got);
            close(end);
        });
        QDBusMessage reply;
        {
            QDBusMessage call =
                QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                               "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
            call << QVariantMap{{"include-cursor", false}, {"native-resolution", true}}
                 << QVariant::fromValue(QDBusUnixFileDescriptor(pipeEnds[1]));
            close(pipeEnds[1]);
            reply = m_bus.call(call, QDBus::Block, 20000);
        }
        // The reader ends when KWin has closed its end; if the call failed, KWin's copy may
        // never close, so the reader is given up on with the process rather than joined.
        if (const QString error = errorOf(reply); !error.isEmpty()) {
            reader.detach();
            return error;
        }
        reader.join();
        const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        const int width = results.value("width").toInt();
        const int height = results.value("height").toInt();
        const int stride = results.value("stride").toInt();
        const auto format = QImage::Format(results.value("format").toInt());
        if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
            return QStringLiteral("a short screenshot: %1 bytes for %2x%3")
                .arg(pixels.size())
                .arg(width)
                .arg(height);
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height,
                           stride, format);
        // An uncompressed format: the tests read it at once and then delete it.
        return image.convertToFormat(QImage::Format_RGB32).save(file, "BMP")
                   ? QString()
                   : "cannot write " + file;
    }

    QString backdrop(QColor colour) override {
        for (QScreen* screen : QGuiApplication::screens()) {
            auto window = std::make_unique<Backdrop>(colour);
            window->setScreen(screen);
            window->setGeometry(screen->geometry());
            window->setFlag(Qt::FramelessWindowHint);
            window->showFullScreen();
            m_backdrops.push_back(std::move(window));
        }
        const bool shown = waitFor(
            [&] {
                for (const auto& window : m_backdrops)
                    if (!window->isExposed() || window->geometry() != window->screen()->geometry())
                        return false;
                return true;
            },
            20000);
        if (!shown)
            return "the backdrop did not come up";
        // One more frame, so that KWin shows the painted one.
        QThread::msleep(100);
        QCoreApplication::processEvents();
        return {};
    }

private:
    // KWin gives the seat a device that is pointer and keyboard at once as soon as a
    // program binds its fake input, so this happens only with the first input: a session
    // that is to have no pointer keeps none until a test types.
    QString input() {
        if (m_input)
            return {};
        m_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(m_registry, m_inputName, &org_kde_kwin_fake_input_interface, 4));
        org_kde_kwin_fake_input_authenticate(m_input, "Tarnello tests",
                                             "drives the desktop in tests");
        return roundtrip();
    }
    QString roundtrip() {
        return wl_display_roundtrip(m_display) < 0 ? "KWin closed the connection" : QString();
    }

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    uint32_t m_inputName = 0;
    org_kde_kwin_fake_input* m_input = nullptr;
    QDBusConnection m_bus = QDBusConnection::sessionBus();
    std::vector<std::unique_ptr<Backdrop>> m_backdrops;
};

#endif

QString run(Driver& driver, const QString& line) {
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == "move" && words.size() == 3)
        return driver.move(words[1].toDouble(), words[2].toDouble());
    if (command == "click")
        return driver.button(leftButton);
    if (command == "rightclick")
        return driver.button(rightButton);
    if (command == "key" && words.size() == 2) {
        const std::optional<Key> key = keyNamed(words[1]);
        return key ? driver.key(*key) : "unknown key " + words[1];
    }
    if (command == "screenshot" && words.size() == 2)
        return driver.screenshot(words[1]);
    if (command == "overview" && words.size() == 2 && (words[1] == "on" || words[1] == "off"))
        return driver.overview(words[1] == "on");
    if (command == "backdrop" && words.size() == 2)
        return driver.backdrop(QColor("#" + words[1]));
    return "unknown command: " + line;
}

void answer(const QString& error) {
    std::cout << (error.isEmpty() ? std::string("ok") : "error " + error.toStdString())
              << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    const std::string desktop = argc == 3 ? argv[1] : "";
    if (desktop != "gnome" && desktop != "kwin") {
        std::fprintf(stderr, "usage: %s gnome|kwin SCREENS\n", argv[0]);
        return 2;
    }
    const int screens = std::atoi(argv[2]);
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<Driver> driver;
    if (desktop == "gnome") {
        app = std::make_unique<QCoreApplication>(argc, argv);
        driver = std::make_unique<GnomeDriver>();
    } else {
#ifdef TARNELLO_FAKE_INPUT
        // The backdrop's windows are Qt's; the fake input has a connection of its own.
        qputenv("QT_QPA_PLATFORM", "wayland");
        app = std::make_unique<QGuiApplication>(argc, argv);
        driver = std::make_unique<KwinDriver>();
#else
        answer("built without plasma-wayland-protocols' fake-input.xml");
        return 1;
#endif
    }
    const QString error = driver->start(screens);
    answer(error);
    if (!error.isEmpty())
        return 1;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            answer(run(*driver, QString::fromUtf8(pending.left(end))));
    });
    return app->exec();
}
