#pragma once

#include <QByteArray>
#include <QtGlobal>

// The files that process `pid` has mapped, its libraries among them, one mapping a line as
// /proc lists them; empty when the process is gone.
QByteArray mappedFiles(qint64 pid);
