/*
 * Chooses between uninstalling and a normal run, and turns an escaping std::exception into a
 * message box and exit code 1.
 */
#include "app/ProgramMain.h"

#include "about/InfoDlg.h"
#include "app/TopLevelError.h"
#include "app/UninstallEntry.h"
#include "app/UninstallMode.h"
#include "editor/MainForm.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"

#include <QApplication>

void startProgram() {
    SetUninstallEntry(QStringLiteral("Tarnello"), uninstallCommand(ParamStr(0)), false,
                      QStringLiteral("Tarnel"));
    Application::setTitle(QStringLiteral("Tarnello"));
}

int ProgramMain() {
    try {
        // Returns before startProgram(), so an uninstall run does not write the uninstall entry
        // anew.
        if (ParamStr(1) == QLatin1String("/uninstall")) {
            RunUninstall();
            return 0;
        }
        startProgram();
        // Locals of the try block: both windows are destroyed, info first, before a handler shows
        // its box.
        TForm1 form1;
        TInfo info;
        if (Application::showMainForm())
            form1.show();
        QApplication::exec();
        return 0;
    } catch (const std::exception& error) {
        showTopLevelError(error);
        return 1;
    }
}
