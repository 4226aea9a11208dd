#include "app/UninstallEntry.h"

#include "platform/Registry.h"

namespace {

void setValue(Registry& registry, const QString& key, const QString& name, const QString& data) {
    if (!registry.setString(key, name, data))
        throw ERegistryException(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(name));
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
    auto registry = Registry::localMachine();
    if (remove) {
        if (registry->createKey(UninstallKey))
            deleteTree(*registry, UninstallKey + u'\\' + keyName);
        return;
    }
    const QString key = UninstallKey + u'\\' + keyName;
    // A key that could not be opened makes the first value's write fail, which names it.
    registry->createKey(key);
    setValue(*registry, key, QStringLiteral("DisplayName"), displayName);
    setValue(*registry, key, QStringLiteral("UninstallString"), uninstallCommand);
}
