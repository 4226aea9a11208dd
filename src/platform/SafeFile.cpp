#include "platform/SafeFile.h"

#include "platform/SafeFileNative.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <chrono>
#include <thread>

namespace {

// How long a writer waits for another process's read-modify-write to finish. Writes take
// milliseconds; a lock held longer than this belongs to a process that hangs.
constexpr int LockTimeoutMs = 10000;

// A lock file older than this whose holder is gone, or that is still empty (its holder died
// between creating it and writing its name into it), is removed. A live holder keeps its
// lock however old it is: it holds a native lock on the file, which stops the removal.
// Qt's default of 30 s is longer than LockTimeoutMs, so one crash at the wrong moment made
// every write fail for half a minute.
constexpr int StaleLockMs = 1000;

// Qt guards the removal of a stale lock with a second lock file, "<lock>.rmlock", which it
// takes for stale only after its default 30 s; that time cannot be set. A process killed
// between creating the guard and writing its name into it left every write failing for
// that long. A guard older than StaleLockMs is cleared like a lock; a live holder keeps it
// through its native lock, as above.
void clearStaleRemovalGuard(const QString& lockPath) {
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    const QFileInfo guard(guardPath);
    if (!guard.exists() || guard.lastModified().msecsTo(QDateTime::currentDateTime()) < StaleLockMs)
        return;
    QLockFile removal(guardPath);
    removal.setStaleLockTime(StaleLockMs);
    if (removal.tryLock(0))
        removal.unlock();
}

// Qt's own waiting sleeps 100 ms and doubles that after each miss, so a writer that meets
// a lock held for a few milliseconds waits far longer than needed and, under steady
// contention, can miss the lock until LockTimeoutMs has passed. Polling keeps the wait
// close to the other writer's few milliseconds.
bool acquire(QLockFile& lock) {
    lock.setStaleLockTime(StaleLockMs);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(LockTimeoutMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        clearStaleRemovalGuard(lock.fileName());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Follows symbolic links so that the link stays and its target is rewritten.
QString resolvedTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 32; ++depth) {
        info = QFileInfo(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

} // namespace

namespace SafeFile {

std::optional<QByteArray> read(const QString& path) {
    return readFileNative(path);
}

bool isWritable(const QString& path) {
    const QFileInfo target(resolvedTarget(path));
    if (target.exists())
        return target.isFile() && target.permissions().testFlag(QFileDevice::WriteOwner);
    const QFileInfo dir(target.absolutePath());
    return dir.isDir() && dir.isWritable();
}

bool update(
    const QString& path,
    const std::function<std::optional<QByteArray>(const std::optional<QByteArray>&)>& change) {
    const QString target = resolvedTarget(path);
    if (!isWritable(target))
        return false;
    QLockFile lock(target + QStringLiteral(".lock"));
    if (!acquire(lock))
        return false;
    const auto current = read(target);
    // A file that is there but cannot be read must not be taken for a missing one: the
    // change would then replace its content with a new file.
    if (!current && QFileInfo::exists(target))
        return false;
    const auto next = change(current);
    if (!next)
        return true;
    // Mode bits are checked again under the lock: another process may have changed them.
    if (!isWritable(target))
        return false;
    return replaceFileNative(target, *next);
}

bool remove(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace SafeFile
