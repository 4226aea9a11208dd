#include "platform/UserConfigFolder.h"

#include <QDir>

QString userConfigFolder() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative config home is invalid and must be ignored, so the lists never land in
    // whatever the current directory happens to be.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/tarnello");
}
