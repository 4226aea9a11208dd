/*
 * Carries out the Registry calls on the Windows registry through the wide-character API, with one
 * class for both hives that differ only in their root handle. Each method opens the key it needs,
 * asks for the access that call requires and closes it before returning, so no key stays open
 * between calls. Error codes are reduced to false or an empty optional: a caller cannot tell a
 * missing key from one it was denied.
 */
#include "platform/Registry.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>
#include <winreg.h>

namespace {

// Longest key name the registry allows, in characters.
constexpr DWORD MaxKeyNameLength = 255;

// Closes its key on every way out of a method. Copying is ruled out because two copies would close
// the same key. Each object is meant for one successful open(): another would overwrite the handle
// without closing it.
class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() {
        if (m_key)
            RegCloseKey(m_key);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;

    bool open(HKEY root, const QString& key, REGSAM access) {
        HKEY opened = nullptr;
        const std::wstring path = key.toStdWString();
        if (RegOpenKeyExW(root, path.c_str(), 0, access, &opened) != ERROR_SUCCESS)
            return false;
        // Stored only on success, so after a failed open() the destructor has nothing to close.
        m_key = opened;
        return true;
    }

    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

class Win32Registry final : public Registry {
public:
    explicit Win32Registry(HKEY root) : m_root(root) {}

    bool createKey(const QString& key) override {
        HKEY created = nullptr;
        const std::wstring path = key.toStdWString();
        // Creates missing parents as well, and opens a key that already exists, which counts as
        // success. Since full access is asked for, an existing key that the user may only read
        // reports failure.
        if (RegCreateKeyExW(m_root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &created, nullptr) != ERROR_SUCCESS)
            return false;
        RegCloseKey(created);
        return true;
    }

    bool setString(const QString& key, const QString& name, const QString& data) override {
        KeyHandle handle;
        if (!handle.open(m_root, key, KEY_ALL_ACCESS))
            return false;
        const std::wstring valueName = name.toStdWString();
        const std::wstring text = data.toStdWString();
        // The size counts the terminating zero, which c_str() provides.
        const unsigned long long size = (text.size() + 1) * sizeof(wchar_t);
        // Tested before the cast to DWORD, which would cut a larger size short. The size is in
        // bytes: "ab" takes (2 + 1) * 2 = 6.
        if (size > MAXDWORD)
            return false;
        return RegSetValueExW(handle.get(), valueName.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(size)) == ERROR_SUCCESS;
    }

    std::optional<QString> readString(const QString& key, const QString& name) override {
        KeyHandle handle;
        if (!handle.open(m_root, key, KEY_QUERY_VALUE))
            return std::nullopt;
        const std::wstring valueName = name.toStdWString();
        DWORD type = 0;
        DWORD size = 0;
        // Without a buffer this call reports only the type and the size in bytes.
        if (RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // Another process may make the value longer between the two calls.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Checked in every round, as a retry may find that the value has changed its type.
            // Expandable strings are returned with their variables unexpanded.
            if (type != REG_SZ && type != REG_EXPAND_SZ)
                return std::nullopt;
            // The extra character makes room for an odd size and keeps the buffer from being
            // empty: 5 bytes give 3 characters, 0 bytes give 1.
            std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
            DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            const LONG result = RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type,
                                                 reinterpret_cast<BYTE*>(buffer.data()), &got);
            if (result == ERROR_MORE_DATA) {
                // On this error `got` holds the size now needed, which the next round allocates.
                size = got;
                continue;
            }
            if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
                return std::nullopt;
            // The stored data need not carry its terminating zero; an odd last byte is
            // no character.
            std::wstring text(buffer.data(), got / sizeof(wchar_t));
            // Drops one terminating zero at most; zeros before it stay in the string.
            if (!text.empty() && text.back() == L'\0')
                text.pop_back();
            return QString::fromStdWString(text);
        }
        // A value that outgrew the buffer in all eight rounds is reported like a missing one.
        return std::nullopt;
    }

    bool keyExists(const QString& key) override {
        KeyHandle handle;
        // A key that exists but may not be read counts as absent.
        return handle.open(m_root, key, KEY_READ);
    }

    std::optional<QStringList> subKeys(const QString& key) override {
        KeyHandle handle;
        if (!handle.open(m_root, key, KEY_READ))
            return std::nullopt;
        DWORD longest = 0;
        if (RegQueryInfoKeyW(handle.get(), nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        // The reported length leaves out the terminating zero, hence the additional character.
        std::vector<wchar_t> name(std::max(longest, MaxKeyNameLength) + 1, L'\0');
        QStringList names;
        // Enumerates until the registry says there is no more: keys may come and go
        // between the query and the enumeration.
        DWORD index = 0;
        for (;;) {
            // Set again in each round because the call overwrites it: it goes in as the buffer's
            // capacity and comes back as the name's length without the zero.
            DWORD length = static_cast<DWORD>(name.size());
            const LONG result = RegEnumKeyExW(handle.get(), index, name.data(), &length, nullptr,
                                              nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            if (result == ERROR_MORE_DATA && name.size() < 65536) {
                // `index` stays the same, so the same key is asked for again with twice the room.
                // Growth stops once the buffer has 65536 characters, and the error then ends the
                // call.
                name.resize(name.size() * 2);
                continue;
            }
            // A failure midway discards the names found so far, so that a partial list is not
            // taken for the whole.
            if (result != ERROR_SUCCESS)
                return std::nullopt;
            names.append(QString::fromWCharArray(name.data(), static_cast<qsizetype>(length)));
            ++index;
        }
        return names;
    }

    bool deleteKey(const QString& key) override {
        // An empty name would address the root itself.
        if (key.isEmpty())
            return false;
        const std::wstring path = key.toStdWString();
        // Windows refuses to delete a key that still has subkeys, so no separate check is made
        // here.
        return RegDeleteKeyW(m_root, path.c_str()) == ERROR_SUCCESS;
    }

private:
    // A predefined root handle, which needs no closing; the class therefore has no destructor for
    // it.
    HKEY m_root;
};

} // namespace

std::unique_ptr<Registry> Registry::localMachine() {
    return std::make_unique<Win32Registry>(HKEY_LOCAL_MACHINE);
}

std::vector<std::unique_ptr<Registry>> Registry::hives() {
    std::vector<std::unique_ptr<Registry>> hives;
    hives.push_back(localMachine());
    hives.push_back(std::make_unique<Win32Registry>(HKEY_CURRENT_USER));
    return hives;
}
