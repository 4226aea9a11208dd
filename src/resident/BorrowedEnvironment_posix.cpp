/*
 * Swaps the process's environment and working directory for a client's and back again. The
 * constructor saves the process's own values in its initialiser list, before anything is replaced.
 * The destructor puts them back through the same replaceEnvironment.
 */
#include "resident/BorrowedEnvironment.h"

#include <QDir>
#include <unistd.h>

namespace {
QList<QByteArray> currentEnvironment() {
    QList<QByteArray> entries;
    for (char** entry = environ; *entry; ++entry)
        entries.append(*entry);
    return entries;
}

// Qt's own functions, which hold the lock that Qt's threads take to read the environment.
template <class Entries> void replaceEnvironment(const Entries& entries) {
    // The list holds copies, so unsetting variables does not disturb a walk over environ itself.
    for (const QByteArray& entry : currentEnvironment())
        qunsetenv(entry.left(entry.indexOf('=')).constData());
    for (const auto& entry : entries) {
        const QByteArray bytes(entry.data(), static_cast<qsizetype>(entry.size()));
        const qsizetype equals = bytes.indexOf('=');
        // Skips entries with no "=" or an empty name. Only the first "=" splits: "A=b=c" sets A to
        // "b=c".
        if (equals > 0)
            qputenv(bytes.left(equals).constData(), bytes.mid(equals + 1));
    }
}
} // namespace

BorrowedEnvironment::BorrowedEnvironment(const std::string& directory,
                                         const std::vector<std::string>& environment)
    : m_ownDirectory(QDir::currentPath()), m_ownEnvironment(currentEnvironment()) {
    replaceEnvironment(environment);
    QDir::setCurrent(QString::fromLocal8Bit(directory));
}

BorrowedEnvironment::~BorrowedEnvironment() {
    replaceEnvironment(m_ownEnvironment);
    QDir::setCurrent(m_ownDirectory);
}
