/*
 * Reads a process's memory map from /proc, whole and unparsed, as bytes.
 */
#include "ProcessMaps.h"

#include <QFile>
#include <QString>

QByteArray mappedFiles(qint64 pid) {
    QFile maps("/proc/" + QString::number(pid) + "/maps");
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}
