#pragma once

#include "platform/Exception.h"
#include "store/EntryFileLocation.h"

#include <QString>
#include <QStringList>

class EIniFileException : public Exception {
public:
    using Exception::Exception;
    const char* className() const override { return "EIniFileException"; }
};

// The entry file: sections are parameters, keys are menu entries, values are their
// command lines. The object holds only the path; every read reads the file afresh and
// every write has replaced the file when it returns, so other processes see each change.
// A user's own copy (EntryFileLocation::fallback set) reads the fallback until the copy
// exists; the first write that changes anything makes the copy from the fallback's content,
// under the copy's lock, and creates the copy's folder when it is missing.
class IniFile {
public:
    explicit IniFile(QString fileName);
    explicit IniFile(EntryFileLocation location);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return m_fileName; }

    // True when the section (names compared without regard to case) has at least one key.
    bool SectionExists(const QString& section) const;
    // The key names of the section, as written in the file.
    QStringList ReadSection(const QString& section) const;
    // The names of all section headers, also of sections without keys.
    QStringList ReadSections() const;
    // The value with one enclosing pair of matching quotes removed, or `defaultValue`.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // These raise EIniFileException "In <path> kann nicht geschrieben werden" when the file
    // cannot be written; the file is then unchanged.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);
    // Failures are ignored.
    void DeleteKey(const QString& section, const QString& key);

private:
    QByteArray contents() const;

    QString m_fileName;
    QString m_fallback;
};

// "Executables.ini" in the directory of the executable at `executablePath`.
QString entryFilePath(const QString& executablePath);
