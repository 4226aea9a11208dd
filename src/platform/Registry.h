#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
    const char* className() const override { return "ERegistryException"; }
};

// A registry hive. Keys are named by their backslash-separated path below
// the root, e.g. "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnel".
// Each call stands for one registry call and reports failure instead of raising.
class Registry {
public:
    // The platform's hive: advapi32's HKEY_LOCAL_MACHINE on Windows; elsewhere a REGEDIT4
    // text file at $XDG_DATA_HOME/tarnello/registry.reg.
    static std::unique_ptr<Registry> localMachine();

    // Where the program registers itself, the preferred hive first. On Windows that is the
    // machine's hive and then the user's own: a 64-bit program that asks for no elevation
    // has no refused machine-wide write redirected into the user's hive, so a normal user's
    // registration must go there itself. Elsewhere it is the one hive of localMachine().
    static std::vector<std::unique_ptr<Registry>> hives();

    virtual ~Registry() = default;

    // Opens the key, creating it and every missing key above it.
    virtual bool createKey(const QString& key) = 0;
    // Sets or replaces a REG_SZ value of an existing key.
    virtual bool setString(const QString& key, const QString& name, const QString& data) = 0;
    // The string value, or nothing when the key or value is missing.
    virtual std::optional<QString> readString(const QString& key, const QString& name) = 0;
    virtual bool keyExists(const QString& key) = 0;
    // Names of the direct subkeys, or nothing when the key cannot be opened.
    virtual std::optional<QStringList> subKeys(const QString& key) = 0;
    // Deletes a key that has no subkeys, with its values.
    virtual bool deleteKey(const QString& key) = 0;
};
