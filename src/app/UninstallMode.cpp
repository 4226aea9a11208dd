#include "app/UninstallMode.h"

#include "app/UninstallEntry.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/WarningSound.h"
#include "store/IniFile.h"

namespace {
enum { Yes, No };
}

void RunUninstall() {
    Application::setTitle(QStringLiteral("Tarnello [Deinstallation]"));
    playWarningSound();
    const int answer = MessageBox::show(
        nullptr, {QMessageBox::Warning,
                  QStringLiteral("Warnung"),
                  QStringLiteral("Soll der Tarnello wirklich deinstalliert werden? Dabei wird auch "
                                 "die Liste der Menüs gelöscht."),
                  {QStringLiteral("&Ja"), QStringLiteral("&Nein")},
                  Yes,
                  No});
    if (answer != Yes)
        return;
    SafeFile::remove(entryFilePath(ParamStr(0)));
    SetUninstallEntry(QStringLiteral("Tarnello"), uninstallCommand(ParamStr(0)), true,
                      QStringLiteral("Tarnel"));
    MessageBox::show(nullptr, {QMessageBox::Information,
                               QStringLiteral("Deinstallation abgeschlossen"),
                               QStringLiteral("Der Tarnello wurde erfolgreich deinstalliert."),
                               {QStringLiteral("OK")},
                               0,
                               0});
}
