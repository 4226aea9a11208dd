#include "pointer/XMotionWatch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

class XMotionWatch::Filter : public QAbstractNativeEventFilter {
public:
    Filter(std::function<void(const XMotion&)> seen, quint8 xinput)
        : m_seen(std::move(seen)), m_xinput(xinput) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t")
            if (const std::optional<XMotion> motion = xMotion(message, m_xinput))
                m_seen(*motion);
        return false;
    }

private:
    std::function<void(const XMotion&)> m_seen;
    quint8 m_xinput;
};

#if QT_CONFIG(xcb)
namespace {

// The major opcode of XInput, whose events carry the pointer's moves to Qt where the server
// has the extension; 0 where it has not.
quint8 xinputOpcode(xcb_connection_t* connection) {
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(name), name), nullptr);
    const quint8 opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

} // namespace
#endif

XMotionWatch::XMotionWatch([[maybe_unused]] std::function<void(const XMotion&)> seen) {
#if QT_CONFIG(xcb)
    const auto* x =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt's offscreen platform answers too, without a connection to any X server.
    if (xcb_connection_t* connection = x ? x->connection() : nullptr) {
        // One connection for the whole run, and one question: not a round trip per popup.
        static const quint8 xinput = xinputOpcode(connection);
        m_filter = std::make_unique<Filter>(std::move(seen), xinput);
        qGuiApp->installNativeEventFilter(m_filter.get());
    }
#endif
}

XMotionWatch::~XMotionWatch() {
    if (m_filter && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_filter.get());
}
