// The Windows program's start, taken apart: the same modules and the same ProgramMain as
// tarnello.exe, but each of the costs that Qt would otherwise pay on first use is forced in
// turn, and the moment each ends is written down. Nothing here is in the shipped program.
//   start_phases Werkzeuge   (beside an Executables.ini; run it under Wine)
// Each line of $START_PHASES_LOG (standard error without it) is "<phase> <µs since the Unix
// epoch>": static (the first static initialiser of the program), main, handover (no instance
// took the popup), qapplication, fonts, style, menu-show (the popup menu's show event) and
// menu-paint (its first paint). With START_PHASES_QT_LOG=1, Qt's own platform and font
// messages are written between them with their times, which splits the QApplication phase
// further.
#include "app/ProgramMain.h"
#include "handoff/HandOver.h"
#include "platform/CommandLine.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace {

long long epochMicros() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100 ns from 1601.
    return (ticks - 116444736000000000LL) / 10;
}

void mark(const char* phase) {
    const long long now = epochMicros();
    const char* path = std::getenv("START_PHASES_LOG");
    std::FILE* out = path ? std::fopen(path, "a") : stderr;
    if (!out)
        return;
    std::fprintf(out, "%s %lld\n", phase, now);
    if (out != stderr)
        std::fclose(out);
    else
        std::fflush(out);
}

// Runs before every other static initialiser of the program, Qt's included.
struct StaticMark {
    StaticMark() { mark("static"); }
} staticMark __attribute__((init_priority(101)));

void qtMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    const QByteArray line =
        QByteArray("  qt[") + context.category + "] " + text.left(100).toUtf8().replace('\n', ' ');
    mark(line.constData());
}

class MenuWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (qobject_cast<QMenu*>(watched)) {
            if (event->type() == QEvent::Show && !shown) {
                shown = true;
                mark("menu-show");
            } else if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                mark("menu-paint");
            }
        }
        return false;
    }

private:
    bool shown = false;
    bool painted = false;
};

} // namespace

int main(int argc, char** argv) {
    mark("main");
    // As the program does: a resident instance would take the popup here, before any Qt.
    if (const auto exitCode = handOverPopup(argc, argv))
        return *exitCode;
    mark("handover");
    if (qEnvironmentVariableIntValue("START_PHASES_QT_LOG")) {
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=true\nqt.core.plugin.*=true");
        qInstallMessageHandler(qtMessage);
    }
    initCommandLine(argc, argv);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    mark("qapplication");
    // What the menu needs of the fonts, no more: the database, and the engines of the
    // application's and the menu's fonts.
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Abbrechen"));
    QFontMetrics(QApplication::font("QMenu")).horizontalAdvance(QStringLiteral("Abbrechen"));
    mark("fonts");
    QApplication::style();
    mark("style");
    MenuWatch watch;
    application.installEventFilter(&watch);
    return ProgramMain();
}
