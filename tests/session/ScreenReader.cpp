// GLib's headers first: Qt's keyword macros would clash with its names.
#include "ScreenReader.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atspi/atspi.h>
#include <csignal>

namespace {

// Takes ownership of a string that libatspi allocated: the text is copied into the QString before
// g_free releases it. Null, which a failed call returns, becomes an empty string.
QString taken(gchar* text) {
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

// Copies what the object says now into plain values, so the node stays usable after the object is
// released. Each property is its own call to the program, and one that fails leaves its text empty
// without stopping the others. The caller keeps its reference to `object`.
AccessibleNode readNode(AtspiAccessible* object) {
    AccessibleNode node;
    GError* error = nullptr;
    // The client's cache learns of changes only from events that it may not have had yet.
    atspi_accessible_clear_cache(object);
    node.role = taken(atspi_accessible_get_role_name(object, &error));
    // GLib wants the error pointer null when a call starts, so it is cleared between any two calls
    // that share it.
    g_clear_error(&error);
    node.name = taken(atspi_accessible_get_name(object, &error));
    g_clear_error(&error);
    node.description = taken(atspi_accessible_get_description(object, &error));
    g_clear_error(&error);
    node.indexInParent = atspi_accessible_get_index_in_parent(object, &error);
    g_clear_error(&error);
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
        // The order here is the order in `states`: a focused, enabled button that is showing gives
        // "focused", "enabled", "showing". States not listed here are left out.
        const std::pair<AtspiStateType, const char*> known[] = {
            {ATSPI_STATE_FOCUSED, "focused"}, {ATSPI_STATE_FOCUSABLE, "focusable"},
            {ATSPI_STATE_ENABLED, "enabled"}, {ATSPI_STATE_SELECTED, "selected"},
            {ATSPI_STATE_ACTIVE, "active"},   {ATSPI_STATE_SHOWING, "showing"},
            {ATSPI_STATE_MODAL, "modal"}};
        for (const auto& [state, name] : known)
            if (atspi_state_set_contains(states, state))
                node.states << QString::fromLatin1(name);
        g_object_unref(states);
    }
    // The parent comes with a reference of its own, released below. Without a parent, both parent
    // fields stay empty.
    if (AtspiAccessible* parent = atspi_accessible_get_parent(object, &error)) {
        atspi_accessible_clear_cache(parent);
        node.parentRole = taken(atspi_accessible_get_role_name(parent, &error));
        g_clear_error(&error);
        node.parentName = taken(atspi_accessible_get_name(parent, &error));
        g_object_unref(parent);
    }
    g_clear_error(&error);
    return node;
}

// Appends the objects below `object`, each one before its own children; `object` itself is not
// added. With depth 2, a window holding a button gives the window's child objects and their
// children, and the calls made with depth 0 end the descent.
void collect(AtspiAccessible* object, int depth, std::vector<AccessibleNode>& into) {
    if (depth <= 0)
        return;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    g_clear_error(&error);
    for (gint i = 0; i < count; ++i) {
        // The program may drop children after the count was taken, so an index can yield nothing
        // and is skipped.
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        g_clear_error(&error);
        if (!child)
            continue;
        into.push_back(readNode(child));
        collect(child, depth - 1, into);
        g_object_unref(child);
    }
}

// The client's bus messages arrive on GLib's default context.
void serviceBus() {
    // FALSE keeps the call from blocking: it handles what is ready and returns false once nothing
    // is left. The focus listener's callback runs from here and fills m_focus.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

} // namespace

// The desktop is kept by reference and read again in environment(), so it must outlive this
// object.
ScreenReader::ScreenReader(const Desktop& desktop, bool onDisplay)
    : m_desktop(desktop), m_bus(std::make_unique<QProcess>()) {
    // The session bus starts the accessibility bus's launcher on demand, in its own
    // environment: that of the desktop, whose X display it announces the bus on.
    // The status lives in the launcher's settings, which would otherwise be the user's own,
    // kept from one run to the next.
    QProcessEnvironment env = desktop.environment();
    env.insert("GSETTINGS_BACKEND", "memory");
    if (!onDisplay)
        env.remove("DISPLAY");
    m_bus->setProcessEnvironment(env);
    // Without a fork the daemon stays the child that m_bus holds, so the destructor can end it. It
    // prints its address as one line on its standard output.
    m_bus->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    QElapsedTimer timer;
    timer.start();
    while (!m_bus->canReadLine() && timer.elapsed() < 10000 && m_bus->waitForReadyRead(1000)) {
    }
    // With no line read the address stays empty, and ok() is then false.
    m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
}

// The order matters: the client leaves first, then the launcher is looked up by its bus name,
// which needs the session bus still running, and the daemon ends last.
ScreenReader::~ScreenReader() {
    if (m_listening)
        atspi_exit();
    // The launcher ends its accessibility bus, and that bus its registry, as it goes.
    const QString launcher =
        busCall({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:org.a11y.Bus"});
    // A reply such as "uint32 4321" gives 4321 from its last word. An empty or unreadable reply
    // gives 0, which must not reach kill(), where it means the caller's whole process group.
    if (const qint64 pid = launcher.section(' ', -1).toLongLong(); pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (m_bus->state() != QProcess::NotRunning) {
        m_bus->terminate();
        if (!m_bus->waitForFinished(3000))
            m_bus->kill();
        m_bus->waitForFinished(3000);
    }
}

QProcessEnvironment ScreenReader::environment() const {
    QProcessEnvironment env = m_desktop.environment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    // start() sets this variable in the test process itself, from where a desktop's environment
    // may inherit it. Programs are to find the bus by themselves, as in a real session.
    env.remove("AT_SPI_BUS_ADDRESS");
    // With this set, Qt would turn accessibility on whatever the status says.
    env.remove("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return env;
}

QString ScreenReader::busCall(const QStringList& arguments, int* exitCode) const {
    return QString::fromUtf8(output("dbus-send",
                                    QStringList{"--session", "--print-reply=literal"} + arguments,
                                    exitCode))
        .trimmed();
}

bool ScreenReader::start(bool screenReaderRuns) {
    if (!ok() || m_listening)
        return false;
    int exitCode = -1;
    const QString address =
        busCall({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"}, &exitCode);
    if (exitCode != 0 || address.isEmpty())
        return false;
    // Must come before atspi_init(): libatspi connects to the address given here, and so to this
    // private bus.
    qputenv("AT_SPI_BUS_ADDRESS", address.toUtf8());
    // 0 means success and 1 that libatspi was already initialised; anything higher is a failure.
    if (atspi_init() > 1)
        return false;
    // Set as soon as the client is up, so the destructor ends it even if a later step fails. A
    // second start() is refused from here on.
    m_listening = true;
    auto* listener = atspi_event_listener_new(
        [](AtspiEvent* event, void* self) {
            // detail1 is 1 when an object gains the focus and 0 when it loses it; only gains are
            // kept.
            if (event->detail1 == 1 && event->source) {
                GError* error = nullptr;
                const qint64 pid = atspi_accessible_get_process_id(event->source, &error);
                g_clear_error(&error);
                // The object is read as the event is handled, so the queue holds its state from
                // then, not from when a test asks.
                static_cast<ScreenReader*>(self)->m_focus.push_back({pid, readNode(event->source)});
            }
            g_boxed_free(atspi_event_get_type(), event);
        },
        this, nullptr);
    GError* error = nullptr;
    const bool registered =
        atspi_event_listener_register(listener, "object:state-changed:focused", &error);
    g_clear_error(&error);
    if (!registered)
        return false;
    // The status is said once the client listens: libatspi 2.62 sets it to "enabled" as its
    // client starts to listen, and a session without a screen reader has it off.
    serviceBus();
    // at-spi2-core 2.62 keeps only IsEnabled in the status, which screen readers set there.
    const QString status =
        busCall({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.GetAll",
                 "string:org.a11y.Status"});
    const QString property =
        "string:" +
        QString(status.contains("ScreenReaderEnabled") ? "ScreenReaderEnabled" : "IsEnabled");
    busCall({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
             "string:org.a11y.Status", property,
             screenReaderRuns ? "variant:boolean:true" : "variant:boolean:false"},
            &exitCode);
    if (exitCode != 0)
        return false;
    // Reads the property back, so success means that the bus now reports the wanted value, in a
    // reply ending in "true" or "false".
    const QString told =
        busCall({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Get",
                 "string:org.a11y.Status", property});
    return told.endsWith(screenReaderRuns ? "true" : "false");
}

// Takes the oldest queued event of `pid` and leaves those of other processes in place, in their
// order.
std::optional<AccessibleNode> ScreenReader::nextFocus(qint64 pid, int timeoutMs) {
    std::optional<AccessibleNode> found;
    waitFor(
        [&] {
            serviceBus();
            for (auto it = m_focus.begin(); it != m_focus.end(); ++it)
                if (it->pid == pid) {
                    found = it->node;
                    m_focus.erase(it);
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// Does not wait: it counts what has arrived by now and removes nothing.
int ScreenReader::pendingFocusEvents(qint64 pid) {
    serviceBus();
    return static_cast<int>(std::count_if(m_focus.begin(), m_focus.end(),
                                          [&](const Focus& f) { return f.pid == pid; }));
}

bool ScreenReader::hasApplication(qint64 pid) {
    bool found = false;
    forEachApplication(pid, [&](AtspiAccessible*) { found = true; });
    return found;
}

std::vector<AccessibleNode> ScreenReader::tree(qint64 pid, int depth) {
    std::vector<AccessibleNode> nodes;
    forEachApplication(pid, [&](AtspiAccessible* app) { collect(app, depth, nodes); });
    return nodes;
}

// `f` gets each application of `pid` only for the length of the call, as the reference is dropped
// right after; to keep the object it would need its own.
void ScreenReader::forEachApplication(qint64 pid, const std::function<void(AtspiAccessible*)>& f) {
    serviceBus();
    GError* error = nullptr;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return;
    // Otherwise a program that joined the bus since the last look could be missing from the list.
    atspi_accessible_clear_cache(desktop);
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    g_clear_error(&error);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        g_clear_error(&error);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, &error) == pid)
            f(app);
        g_clear_error(&error);
        g_object_unref(app);
    }
    g_object_unref(desktop);
}

std::optional<AccessibleNode>
ScreenReader::waitForNode(qint64 pid, const std::function<bool(const AccessibleNode&)>& match,
                          int timeoutMs) {
    std::optional<AccessibleNode> found;
    waitFor(
        [&] {
            // The tree is read afresh at each try, so objects that appear or change meanwhile are
            // seen. Only the four levels below the application are searched, and the first match
            // in depth first order wins.
            for (const AccessibleNode& node : tree(pid, 4))
                if (match(node)) {
                    found = node;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}
