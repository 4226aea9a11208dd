#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <string>
#include <vector>

// For as long as it lives, the process has a client's working directory and environment
// in place of its own: what a request starts then finds programs and files as it would
// have if the client had started it.
class BorrowedEnvironment {
public:
    BorrowedEnvironment(const std::string& directory, const std::vector<std::string>& environment);
    ~BorrowedEnvironment();
    BorrowedEnvironment(const BorrowedEnvironment&) = delete;
    BorrowedEnvironment& operator=(const BorrowedEnvironment&) = delete;

private:
    QString m_ownDirectory;
    QList<QByteArray> m_ownEnvironment;
};
