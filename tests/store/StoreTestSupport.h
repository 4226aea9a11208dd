#pragma once

#include "QtPrinters.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline QString storeFixture(const QString& name) {
    return QStringLiteral(TARNELLO_TEST_DATA "/store/") + name;
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An entry file in a directory of its own, optionally a copy of a fixture, so that tests
// may change it freely. `parent` names where that directory goes instead of the default
// temporary directory.
class TempEntryFile {
public:
    explicit TempEntryFile(const QString& fixture = {}, const QString& parent = {})
        : m_dir(parent.isEmpty() ? QTemporaryDir()
                                 : QTemporaryDir(parent + QStringLiteral("/test_store-XXXXXX"))),
          m_path(m_dir.filePath(QStringLiteral("Executables.ini"))) {
        EXPECT_TRUE(m_dir.isValid()) << m_dir.errorString().toStdString();
        if (!fixture.isEmpty())
            writeBytes(m_path, readBytes(storeFixture(fixture)));
    }
    const QString& path() const { return m_path; }
    QString dirPath() const { return m_dir.path(); }
    QByteArray bytes() const { return readBytes(m_path); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

