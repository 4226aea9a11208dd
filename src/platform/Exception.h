#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's errors carry the message the user sees; className() names the kind
// for the top-level error box.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    virtual const char* className() const { return "Exception"; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
