#include "resident/ResidentMain.h"

#include "app/ProgramMain.h"
#include "app/TopLevelError.h"
#include "editor/MainForm.h"
#include "handoff/Executable.h"
#include "handoff/ResidentLink.h"
#include "handoff/ResidentPath.h"
#include "launcher/PopupMenuMode.h"
#include "platform/Application.h"
#include "resident/BorrowedEnvironment.h"
#include "resident/ClientArguments.h"
#include "resident/ResidentServer.h"

#include <QApplication>
#include <QMenu>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// One request, run as the client's own start would have run it: with its arguments,
// working directory and environment, the entry file read afresh, and the same exit code.
std::optional<int> servePopup(const Request& request) {
    const BorrowedEnvironment clientEnvironment(request.directory, request.environment);
    adoptClientArguments(request);
    Application::setShowMainForm(true);
    try {
        startProgram();
        TForm1 form1;
        // The editor belongs to the client's own process and window.
        if (Application::showMainForm())
            return std::nullopt;
        return 0;
    } catch (const std::exception& error) {
        showTopLevelError(error);
        return 1;
    }
}

void closeOpenMenus() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            menu->close();
    }
}

// The first menu of a process pays for fonts, style and the first native window; one
// made and thrown away now spares the user's first popup that cost.
void warmUp() {
    QMenu menu;
    buildPopupItems(menu, {QStringLiteral("Tarnello")}, [](QAction*) {});
    menu.ensurePolished();
    menu.adjustSize();
    menu.winId();
}

} // namespace

int ResidentMain() {
    const std::string path = currentResidentSocketPath(true);
    if (path.empty()) {
        std::fprintf(stderr, "tarnello-resident: %s\n", noResidentAddressReason());
        return 1;
    }
    if (ResidentLink(path, ResidentLink::Clock::now()).connected()) {
        std::fprintf(stderr, "tarnello-resident: already running for %s\n", residentScope());
        return 0;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ResidentServer server(currentDisplay(), executablePath(), servePopup);
    if (!server.listen(path)) {
        std::fprintf(stderr, "tarnello-resident: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    QObject::connect(&server, &ResidentServer::requestAbandoned, &closeOpenMenus);
    warmUp();
    return QApplication::exec();
}
