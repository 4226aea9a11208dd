#include "app/UninstallEntry.h"

#include "platform/Registry.h"

namespace {

ERegistryException settingFailed(const QString& valueName) {
    return ERegistryException(
        QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(valueName));
}

// Deepest keys first, since a key can only go once it has no subkeys; a subkey that
// cannot be removed is passed over and leaves its parent in place.
void deleteTree(Registry& registry, const QString& key) {
    if (!registry.keyExists(key))
        return;
    if (const auto children = registry.subKeys(key)) {
        for (auto it = children->crbegin(); it != children->crend(); ++it)
            deleteTree(registry, key + u'\\' + *it);
    }
    registry.deleteKey(key);
}

} // namespace

void SetUninstallEntry(const QString& displayName, const QString& uninstallCommand, bool remove,
                       const QString& keyName) {
    SetUninstallEntry(Registry::hives(), displayName, uninstallCommand, remove, keyName);
}

void SetUninstallEntry(const std::vector<std::unique_ptr<Registry>>& hives,
                       const QString& displayName, const QString& uninstallCommand, bool remove,
                       const QString& keyName) {
    const QString key = UninstallKey + u'\\' + keyName;
    if (remove) {
        for (const auto& registry : hives) {
            if (registry->createKey(UninstallKey))
                deleteTree(*registry, key);
        }
        return;
    }
    for (const auto& registry : hives) {
        // A key that could not be opened makes the first value's write fail; the next hive
        // is then asked, and only when none takes it does the error name that value.
        registry->createKey(key);
        if (registry->setString(key, QStringLiteral("DisplayName"), displayName)) {
            if (!registry->setString(key, QStringLiteral("UninstallString"), uninstallCommand))
                throw settingFailed(QStringLiteral("UninstallString"));
            return;
        }
    }
    throw settingFailed(QStringLiteral("DisplayName"));
}
