/*
 * Turns the chosen popup item into a launch: its data yields the ini key, the key's value the
 * command line, and planLaunch the pieces handed to ShellOpen.
 */
#include "launcher/MenuCall.h"

#include "launcher/CommandTokens.h"
#include "launcher/DeleteAll.h"
#include "platform/ShellOpen.h"
#include "store/IniFile.h"

#include <QAction>

void MenuCall(const IniFile& iniFile, const QString& parameter, const QAction& sender) {
    if (sender.objectName() == QLatin1String("CancelItem"))
        return;
    const QString key = DeleteAll(sender.data().toString(), QStringLiteral("&"));
    const auto plan = planLaunch(iniFile.ReadString(parameter, key, QString()));
    if (!plan)
        return;
    ShellOpen(plan->file, plan->arguments, plan->parameterText, plan->workingDirectory);
}
