#include "WineFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wine {

QSize sizeOf(const QString& window) {
    QSize size;
    const QString shell = session().xdotool({"getwindowgeometry", "--shell", window});
    for (const QString& line : shell.split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

bool hasRoomForItems(const QString& window) {
    const QSize size = sizeOf(window);
    return size.width() >= 16 && size.height() >= 16;
}

QString titled(const QString& title) {
    QString pattern = QStringLiteral("^");
    for (const QChar c : title) {
        const QString base = c.decomposition().left(1);
        if (c.unicode() > 0x7f && !base.isEmpty() && base[0].unicode() <= 0x7f) {
            pattern += QStringLiteral("(%1|%2)").arg(QString(c), base);
            continue;
        }
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

} // namespace wine

namespace {

// The menu among the launcher's mapped windows: the one with room for items.
QString menuOf(const X11Session& session, qint64 pid) {
    for (const QString& window : session.windowsOfPid(pid)) {
        if (wine::hasRoomForItems(window))
            return window;
    }
    return {};
}

} // namespace

void WineTest::SetUp() {
    ASSERT_TRUE(wine::problem().isEmpty()) << wine::problem().toStdString();
    m_sandbox = std::make_unique<Sandbox>(session(), wine::tarnelloExe(), QStringList{"wine"});
    const QString dir = sandbox().dir() + "/bin dir";
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::copy(wine::recorderExe(), dir + "/recorder.exe"));
    m_recorderDir = wine::windowsPath(dir);
    ASSERT_TRUE(m_recorderDir.endsWith("\\bin dir")) << m_recorderDir.toStdString();
    m_recorder = m_recorderDir + "\\recorder.exe";
    if (const QByteArray entries = startingEntries(); !entries.isEmpty())
        sandbox().writeEntryFile(entries);
}

QByteArray WineTest::stored(const QString& commandLine) {
    return '"' + commandLine.toUtf8() + '"';
}

QByteArray WineTest::entry(const QString& key, const QString& parameters) const {
    return key.toUtf8() + '=' + stored('"' + m_recorder + "\" " + parameters) + "\r\n";
}

QString WineTest::started(const QString& parameters) const {
    // The shell puts the program's path in quotes before the parameter text, and Windows
    // reports a working directory without its last backslash.
    return '"' + m_recorder + "\" " + parameters + '\n' + m_recorderDir + '\n';
}

QString WineTest::recordFile() const {
    return sandbox().dir() + "/bin dir/record.txt";
}

QString WineTest::startMenu(const QStringList& arguments, QPoint at) {
    QFile::remove(recordFile());
    // No --sync: it would wait forever when the pointer is already there.
    session().xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    // Wine runs the program in the process it was started as, so the windows carry its pid.
    const qint64 pid = sandbox().start(arguments).processId();
    QString menu;
    X11Session::waitFor([&] { return !(menu = menuOf(session(), pid)).isEmpty(); }, 60000);
    return menu;
}

int WineTest::finishLaunch(QString& record) {
    const int exitCode = sandbox().finish(30000);
    // The launcher hands the entry to the shell before it ends, and the started process
    // runs by the time the shell returns: once that is gone too, its record is complete,
    // or nothing was started.
    const QString directory = QFileInfo(sandbox().dir()).fileName();
    X11Session::waitFor([&] { return !wine::runs({directory, "recorder.exe"}); }, 30000);
    record = QString::fromUtf8(readFile(recordFile()));
    return exitCode;
}

std::string WineTest::focusReport(const QString& menu) const {
    const QString focus = session().xdotool({"getwindowfocus"});
    return QString("the keyboard is with window %1 \"%2\", the menu is window %3")
        .arg(focus, session().xdotool({"getwindowname", focus}), menu)
        .toStdString();
}
