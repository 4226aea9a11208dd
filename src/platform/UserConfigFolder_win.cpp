#include "platform/UserConfigFolder.h"

#include <QDir>
#include <QStandardPaths>

QString userConfigFolder() {
    QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    if (localAppData.isEmpty() || QDir::isRelativePath(localAppData))
        localAppData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(localAppData + QStringLiteral("/Tarnello"));
}
