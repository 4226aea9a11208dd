#include "platform/OpenDialogFilter.h"

#include <QFileInfo>

bool offersAsProgram(const QFileInfo& file) {
    // Any of the three execute bits: the mode says what the file is meant to be, whoever
    // runs the dialog (root has execute access to nearly everything).
    constexpr auto executeBits = QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                 QFileDevice::ExeOther | QFileDevice::ExeUser;
    if (file.permissions() & executeBits)
        return true;
    return file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}
