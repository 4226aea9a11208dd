/*
 * Runs the uninstall dialogue from question to confirmation, with every deletion behind the answer
 * check. The entry file goes first, then its folder if that is the user's own, then the
 * registration.
 */
#include "app/UninstallMode.h"

#include "app/UninstallEntry.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/WarningSound.h"
#include "store/EntryFileLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Button positions in the question below: "&Ja" is listed first, so it is 0.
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
    // Only the file this user's runs write: an administrator's list beside a program
    // installed for everyone belongs to every user.
    const EntryFileLocation location = entryFileLocation(ParamStr(0));
    SafeFile::remove(location.file);
    // The folder goes only after its file, since rmdir removes nothing but an empty directory; if
    // other files remain it fails and the result is ignored.
    if (location.isUsersOwn())
        QDir().rmdir(QFileInfo(location.file).absolutePath());
    // With remove set, only the key name "Tarnel" matters: it is deleted from every hive, and
    // title and command go unused.
    SetUninstallEntry(QStringLiteral("Tarnello"), uninstallCommand(ParamStr(0)), true,
                      QStringLiteral("Tarnel"));
    MessageBox::show(nullptr, {QMessageBox::Information,
                               QStringLiteral("Deinstallation abgeschlossen"),
                               QStringLiteral("Der Tarnello wurde erfolgreich deinstalliert."),
                               {QStringLiteral("OK")},
                               0,
                               0});
}
