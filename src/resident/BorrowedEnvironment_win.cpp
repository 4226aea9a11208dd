#include "handoff/NamedPipe.h"
#include "resident/BorrowedEnvironment.h"

#include <QDir>

// The system's own environment block, which the shell hands to what it starts; the C
// runtime's copy would lose every character outside the ANSI code page.
namespace {
QList<QByteArray> currentEnvironment() {
    QList<QByteArray> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block)
        return entries;
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1)
        entries.append(QByteArray::fromStdString(narrow(entry, wcslen(entry))));
    FreeEnvironmentStringsW(block);
    return entries;
}

template <class Entries> void replaceEnvironment(const Entries& entries) {
    // A name may start with "=" (the working directory of each drive: "=C:=C:\…").
    const auto nameEnd = [](const QByteArray& entry) {
        return entry.indexOf('=', 1);
    };
    for (const QByteArray& entry : currentEnvironment()) {
        if (nameEnd(entry) > 0)
            SetEnvironmentVariableW(widen(entry.left(nameEnd(entry)).toStdString()).c_str(),
                                    nullptr);
    }
    for (const auto& entry : entries) {
        const QByteArray bytes(entry.data(), static_cast<qsizetype>(entry.size()));
        const qsizetype equals = nameEnd(bytes);
        if (equals > 0)
            SetEnvironmentVariableW(widen(bytes.left(equals).toStdString()).c_str(),
                                    widen(bytes.mid(equals + 1).toStdString()).c_str());
    }
}
} // namespace

BorrowedEnvironment::BorrowedEnvironment(const std::string& directory,
                                         const std::vector<std::string>& environment)
    : m_ownDirectory(QDir::currentPath()), m_ownEnvironment(currentEnvironment()) {
    replaceEnvironment(environment);
    QDir::setCurrent(QString::fromStdString(directory));
}

BorrowedEnvironment::~BorrowedEnvironment() {
    replaceEnvironment(m_ownEnvironment);
    QDir::setCurrent(m_ownDirectory);
}
