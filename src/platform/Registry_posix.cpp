#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

QString registryFilePath() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative data home is invalid and must be ignored, so the file never lands in
    // whatever the current directory happens to be.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/tarnello/registry.reg");
}

// The hive as a REGEDIT4 file. Every call reads the file afresh, since other processes of
// the program may change it at any time; every change is one atomic replacement.
class FileRegistry final : public Registry {
public:
    explicit FileRegistry(QString path) : m_path(std::move(path)) {}

    bool createKey(const QString& key) override {
        if (!RegFile::isValidKeyPath(key))
            return false;
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
            return false;
        return change(
            [&key](RegFile::Document& document) { return RegFile::createKey(document, key); });
    }

    bool setString(const QString& key, const QString& name, const QString& data) override {
        return change([&](RegFile::Document& document) {
            return RegFile::setString(document, key, name, data);
        });
    }

    std::optional<QString> readString(const QString& key, const QString& name) override {
        const auto document = load();
        if (!document)
            return std::nullopt;
        return RegFile::readString(*document, key, name);
    }

    bool keyExists(const QString& key) override {
        const auto document = load();
        return document && RegFile::keyExists(*document, key);
    }

    std::optional<QStringList> subKeys(const QString& key) override {
        const auto document = load();
        if (!document)
            return std::nullopt;
        return RegFile::subKeys(*document, key);
    }

    bool deleteKey(const QString& key) override {
        return change(
            [&key](RegFile::Document& document) { return RegFile::deleteKey(document, key); });
    }

private:
    // A missing file is a registry that cannot be opened.
    std::optional<RegFile::Document> load() const {
        const auto bytes = SafeFile::read(m_path);
        if (!bytes)
            return std::nullopt;
        return parseOrNew(*bytes);
    }

    static RegFile::Document parseOrNew(const QByteArray& bytes) {
        return bytes.isEmpty() ? RegFile::newDocument() : RegFile::parse(bytes);
    }

    // Applies `edit` under the file's lock. The file is written only when the edit changed
    // something (or the file is new): every start sets the same values again, and that must
    // not rewrite the file each time.
    bool change(const std::function<bool(RegFile::Document&)>& edit) {
        // Mostly the file holds these values already: then there is nothing to lock or write,
        // and a start of the launcher pays only for one read.
        if (const auto current = SafeFile::read(m_path); current && SafeFile::isWritable(m_path)) {
            RegFile::Document document = parseOrNew(*current);
            const RegFile::Document before = document;
            if (edit(document) && document == before)
                return true;
        }
        bool edited = false;
        const bool stored = SafeFile::update(
            m_path, [&](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
                RegFile::Document document = parseOrNew(current.value_or(QByteArray()));
                const RegFile::Document before = document;
                edited = edit(document);
                if (!edited || (current && document == before))
                    return std::nullopt;
                return RegFile::serialise(document);
            });
        return stored && edited;
    }

    QString m_path;
};

} // namespace

std::unique_ptr<Registry> Registry::localMachine() {
    return std::make_unique<FileRegistry>(registryFilePath());
}

std::vector<std::unique_ptr<Registry>> Registry::hives() {
    std::vector<std::unique_ptr<Registry>> hives;
    hives.push_back(localMachine());
    return hives;
}
