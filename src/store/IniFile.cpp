#include "store/IniFile.h"

#include "platform/FilePath.h"
#include "platform/SafeFile.h"
#include "store/IniDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A file that is missing or cannot be read reads as an empty one.
QByteArray contents(const QString& path) {
    return SafeFile::read(path).value_or(QByteArray());
}

IniDocument load(const QString& path) {
    return parseIni(contents(path));
}

EIniFileException writeError(const QString& path) {
    return EIniFileException(
        QStringLiteral("In %1 kann nicht geschrieben werden")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

// Runs `change` on the current content under the file's lock and writes the result. An
// edit that changes nothing writes nothing. False when the file could not be written or
// `change` refused the edit.
template <typename Change> bool edit(const QString& path, Change change) {
    bool refused = false;
    const bool written = SafeFile::update(
        path, [&](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
            IniDocument document = current ? parseIni(*current) : IniDocument{};
            if (!change(document)) {
                refused = true;
                return std::nullopt;
            }
            QByteArray next = serializeIni(document);
            if (current && next == *current)
                return std::nullopt;
            return next;
        });
    return written && !refused;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

// Every write has reached the file when it returns; there is nothing left to flush.
IniFile::~IniFile() = default;

bool IniFile::SectionExists(const QString& section) const {
    return iniHasKeys(contents(m_fileName), section);
}

QStringList IniFile::ReadSection(const QString& section) const {
    return iniKeyNames(contents(m_fileName), section);
}

QStringList IniFile::ReadSections() const {
    return iniSectionNames(contents(m_fileName));
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const auto value = iniValue(contents(m_fileName), section, key);
    return value ? unquoteValue(*value) : defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A name or value the line format cannot hold would come back altered or split the
    // file's lines; refusing it loses nothing that is already stored.
    const bool written = canStoreSectionName(section) && canStoreKeyName(key) &&
                         canStoreValue(value) && edit(m_fileName, [&](IniDocument& document) {
                             return setIniValue(document, section, key, value);
                         });
    if (!written)
        throw writeError(m_fileName);
}

void IniFile::EraseSection(const QString& section) {
    // A missing section needs no write, so it succeeds even where nothing may be written,
    // and a missing file is not created.
    IniDocument current = load(m_fileName);
    if (!eraseIniSection(current, section))
        return;
    const bool written = edit(m_fileName, [&](IniDocument& document) {
        eraseIniSection(document, section);
        return true;
    });
    if (!written)
        throw writeError(m_fileName);
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    // As above: nothing to delete, nothing written, no file created.
    IniDocument current = load(m_fileName);
    if (!deleteIniKey(current, section, key))
        return;
    edit(m_fileName, [&](IniDocument& document) {
        deleteIniKey(document, section, key);
        return true;
    });
}

QString entryFilePath(const QString& executablePath) {
    return directoryPart(executablePath) + QStringLiteral("Executables.ini");
}
