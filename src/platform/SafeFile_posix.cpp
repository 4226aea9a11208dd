#include "platform/SafeFileNative.h"

#include <QFile>
#include <QSaveFile>

std::optional<QByteArray> readFileNative(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// QSaveFile gives the new file the old one's mode bits; a reader's open file is no obstacle
// to a rename here.
bool replaceFileNative(const QString& target, const QByteArray& content) {
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
