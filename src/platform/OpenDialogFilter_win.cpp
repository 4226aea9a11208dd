/*
 * Counts a file as a program by its last extension, so "setup.EXE" qualifies.
 */
#include "platform/OpenDialogFilter.h"

#include <QFileInfo>

bool offersAsProgram(const QFileInfo& file) {
    return file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}
