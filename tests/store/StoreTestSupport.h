#pragma once

#include "QtPrinters.h"

#include <QByteArray>
#include <QFile>
#include <QStorageInfo>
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

// Every write syncs the file to disk, which takes milliseconds on a real disk. The tests of
// processes writing at once are about processes, not disks, so they run in memory where the
// system offers enough of it (a container's RAM disk may hold only a few megabytes).
inline QString fastDirectory() {
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    constexpr qint64 Enough = 256 * 1024 * 1024;
    return shm.isValid() && shm.isReady() && !shm.isReadOnly() && shm.bytesAvailable() >= Enough
               ? shm.rootPath()
               : QString();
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
