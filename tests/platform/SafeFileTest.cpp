#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The number of a process that has ended: this test program, started to run no test.
QByteArray endedProcessId() {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-*")});
    // The limits only stop a hung start: a whole test program under emulation on a busy
    // machine can take well over ten seconds.
    EXPECT_TRUE(process.waitForStarted(120000));
    const qint64 id = process.processId();
    EXPECT_TRUE(process.waitForFinished(120000));
    return QByteArray::number(id);
}

// A file a process left behind when it was killed `age` seconds ago.
void leave(const QString& path, const QByteArray& content, int age) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                 QFileDevice::FileModificationTime));
}

// A writer killed at any moment of its locking leaves lock files behind; the next write
// must still get through, and long before a user would give up.
TEST(SafeFile, WritesPastTheLockFilesOfAKilledWriter) {
    const QByteArray deadHolder =
        endedProcessId() + "\ntarnello\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const struct {
        const char* moment;
        QByteArray lock;
        int lockAge;
        std::optional<QByteArray> guard;
    } cases[] = {
        {"after taking the lock", deadHolder, 0, std::nullopt},
        {"before writing its name into the lock", "", 5, std::nullopt},
        {"while clearing another writer's lock", deadHolder, 5, QByteArray()},
    };
    for (const auto& killed : cases) {
        SCOPED_TRACE(killed.moment);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Executables.ini"));
        leave(path, "[A]\r\n", 5);
        leave(path + QStringLiteral(".lock"), killed.lock, killed.lockAge);
        if (killed.guard)
            leave(path + QStringLiteral(".lock.rmlock"), *killed.guard, 5);

        EXPECT_TRUE(SafeFile::update(path, [](const std::optional<QByteArray>& current) {
            return std::optional(current.value_or(QByteArray()) + "k=v\r\n");
        }));
        EXPECT_EQ(SafeFile::read(path), QByteArray("[A]\r\nk=v\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Executables.ini"});
    }
}

} // namespace
