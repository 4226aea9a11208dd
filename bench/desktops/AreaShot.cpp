#include "AreaShot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <thread>
#include <unistd.h>

namespace {

// wlroots' screen copy through grim, which copies the next frame the compositor renders.
class SwayShot : public AreaShot {
public:
    explicit SwayShot(QProcessEnvironment environment) : m_environment(std::move(environment)) {}
    QImage take(const QRect& area) override {
        const QString geometry = QStringLiteral("%1,%2 %3x%4")
                                     .arg(area.x())
                                     .arg(area.y())
                                     .arg(area.width())
                                     .arg(area.height());
        return QImage::fromData(
            runProgram("grim", {"-g", geometry, "-t", "ppm", "-"}, m_environment), "PPM");
    }

private:
    QProcessEnvironment m_environment;
};

// A connection of its own to the session bus of GNOME Shell or KWin, whose address the
// session leaves in its runtime directory.
class BusShot : public AreaShot {
public:
    explicit BusShot(QDBusConnection bus) : m_bus(std::move(bus)) {}

protected:
    static QDBusConnection connect(const QProcessEnvironment& environment) {
        QFile address(QDir(environment.value("XDG_RUNTIME_DIR")).filePath("session-bus"));
        // Without the file there is no address, and the connection fails as it is used.
        const QByteArray read =
            address.open(QIODevice::ReadOnly) ? address.readAll() : QByteArray();
        return QDBusConnection::connectToBus(QString::fromUtf8(read).trimmed(),
                                             QStringLiteral("area-shot"));
    }
    QDBusConnection m_bus;
};

// GNOME Shell paints the part of its stage into a PNG file. It answers only callers that own
// one of a few names; the session's driver owns the screenshot tool's, this one the media
// keys'.
class GnomeShot : public BusShot {
public:
    GnomeShot(QDBusConnection bus, QString file)
        : BusShot(std::move(bus)), m_file(std::move(file)) {}
    static std::unique_ptr<AreaShot> make(const QProcessEnvironment& environment,
                                          QString* failure) {
        QDBusConnection bus = connect(environment);
        if (!bus.isConnected() || !bus.interface() ||
            bus.interface()->registerService("org.gnome.SettingsDaemon.MediaKeys") !=
                QDBusConnectionInterface::ServiceRegistered) {
            *failure = "no screenshots from GNOME Shell";
            return nullptr;
        }
        return std::make_unique<GnomeShot>(
            bus, QDir(environment.value("XDG_RUNTIME_DIR")).filePath("area-shot.png"));
    }
    QImage take(const QRect& area) override {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot", "ScreenshotArea");
        call << area.x() << area.y() << area.width() << area.height() << false << m_file;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
            return {};
        QImage image(m_file);
        QFile::remove(m_file);
        return image;
    }

private:
    QString m_file;
};

// KWin renders the part of its workspace and writes the raw pixels into a pipe.
class KwinShot : public BusShot {
public:
    using BusShot::BusShot;
    static std::unique_ptr<AreaShot> make(const QProcessEnvironment& environment,
                                          QString* failure) {
        QDBusConnection bus = connect(environment);
        if (!bus.isConnected()) {
            *failure = "no session bus of KWin's";
            return nullptr;
        }
        return std::make_unique<KwinShot>(bus);
    }
    QImage take(const QRect& area) override {
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        QByteArray pixels;
        // KWin writes once it has answered; reading beside the call keeps the pipe flowing.
        std::thread reader([&pixels, end = ends[0]] {
            char buffer[65536];
            ssize_t got;
            while ((got = read(end, buffer, sizeof buffer)) > 0)
                pixels.append(buffer, got);
            close(end);
        });
        QDBusMessage reply;
        {
            // The message holds a copy of the pipe's end: it must go before the reader can
            // see the end of the pixels.
            QDBusMessage call =
                QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                               "org.kde.KWin.ScreenShot2", "CaptureArea");
            call << area.x() << area.y() << quint32(area.width()) << quint32(area.height())
                 << QVariantMap{{"native-resolution", true}}
                 << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
            close(ends[1]);
            reply = m_bus.call(call, QDBus::Block, 10000);
        }
        if (reply.type() != QDBusMessage::ReplyMessage) {
            // KWin may keep its end open: the reader goes with the process.
            reader.detach();
            return {};
        }
        reader.join();
        const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        const int width = results.value("width").toInt();
        const int height = results.value("height").toInt();
        const int stride = results.value("stride").toInt();
        if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
            return {};
        return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                      QImage::Format(results.value("format").toInt()))
            .copy();
    }
};

} // namespace

std::unique_ptr<AreaShot> AreaShot::of(const WaylandSession& session, QString* failure) {
    const QProcessEnvironment environment = session.environment();
    switch (session.options().kind) {
    // grim serves every wlroots compositor.
    case WaylandSession::Kind::Sway:
    case WaylandSession::Kind::Labwc:
        return std::make_unique<SwayShot>(environment);
    case WaylandSession::Kind::GnomeShell:
        return GnomeShot::make(environment, failure);
    case WaylandSession::Kind::Kwin:
        return KwinShot::make(environment, failure);
    }
    return nullptr;
}
