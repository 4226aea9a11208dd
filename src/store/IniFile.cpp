#include "store/IniFile.h"

#include "platform/FilePath.h"
#include "platform/SafeFile.h"
#include "store/IniDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the file in use holds: the user's copy once it exists, until then the fallback. A
// fallback that is missing or cannot be read is no list for this user.
std::optional<QByteArray> effective(const std::optional<QByteArray>& own, const QString& fallback) {
    if (own || fallback.isEmpty())
        return own;
    return SafeFile::read(fallback);
}

EIniFileException writeError(const QString& path) {
    return EIniFileException(
        QStringLiteral("In %1 kann nicht geschrieben werden")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

// Runs `change` on the current content under the file's lock and writes the result. An
// edit that changes nothing writes nothing. False when the file could not be written or
// `change` refused the edit.
template <typename Change> bool edit(const QString& path, const QString& fallback, Change change) {
    // The user's own folder is the program's to make; a folder that cannot be made fails
    // the write as an unwritable one does.
    if (!fallback.isEmpty())
        QDir().mkpath(QFileInfo(path).absolutePath());
    bool refused = false;
    const bool written = SafeFile::update(
        path, [&](const std::optional<QByteArray>& own) -> std::optional<QByteArray> {
            const auto current = effective(own, fallback);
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

IniFile::IniFile(EntryFileLocation location)
    : m_fileName(std::move(location.file)), m_fallback(std::move(location.fallback)) {}

// A file that is missing or cannot be read reads as an empty one. The user's copy counts as
// there once it exists, also when it cannot be read: the fallback would show another list.
QByteArray IniFile::contents() const {
    if (!m_fallback.isEmpty() && !QFileInfo::exists(m_fileName))
        return SafeFile::read(m_fallback).value_or(QByteArray());
    return SafeFile::read(m_fileName).value_or(QByteArray());
}

// Every write has reached the file when it returns; there is nothing left to flush.
IniFile::~IniFile() = default;

bool IniFile::SectionExists(const QString& section) const {
    return iniHasKeys(contents(), section);
}

QStringList IniFile::ReadSection(const QString& section) const {
    return iniKeyNames(contents(), section);
}

QStringList IniFile::ReadSections() const {
    return iniSectionNames(contents());
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const auto value = iniValue(contents(), section, key);
    return value ? unquoteValue(*value) : defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A name or value the line format cannot hold would come back altered or split the
    // file's lines; refusing it loses nothing that is already stored.
    const bool written =
        canStoreSectionName(section) && canStoreKeyName(key) && canStoreValue(value) &&
        edit(m_fileName, m_fallback,
             [&](IniDocument& document) { return setIniValue(document, section, key, value); });
    if (!written)
        throw writeError(m_fileName);
}

void IniFile::EraseSection(const QString& section) {
    // A missing section needs no write, so it succeeds even where nothing may be written,
    // and a missing file is not created.
    IniDocument current = parseIni(contents());
    if (!eraseIniSection(current, section))
        return;
    const bool written = edit(m_fileName, m_fallback, [&](IniDocument& document) {
        eraseIniSection(document, section);
        return true;
    });
    if (!written)
        throw writeError(m_fileName);
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    // As above: nothing to delete, nothing written, no file created.
    IniDocument current = parseIni(contents());
    if (!deleteIniKey(current, section, key))
        return;
    edit(m_fileName, m_fallback, [&](IniDocument& document) {
        deleteIniKey(document, section, key);
        return true;
    });
}

QString entryFilePath(const QString& executablePath) {
    return directoryPart(executablePath) + QStringLiteral("Executables.ini");
}
