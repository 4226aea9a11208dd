/*
 * Builds and shows the last-resort error box. The project's own Exception supplies its class name
 * and message; any other std::exception is reported as plain "Exception" with its what() text.
 */
#include "app/TopLevelError.h"

#include "platform/CommandLine.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <QFileInfo>
#include <cstdint>

QString topLevelErrorText(const std::exception& error, const QString& moduleName) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    const QString kind =
        known ? QString::fromLatin1(known->className()) : QStringLiteral("Exception");
    QString message = known ? known->message() : QString::fromLocal8Bit(error.what());
    // An empty message stays empty instead of becoming a lone full stop.
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    // There is no faulting code address for a thrown error; the error object's own
    // address tells two reports apart just as well.
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&error));
    // Only the low 32 bits are shown, padded to eight digits: 0x7FFC02AB34CD becomes 02AB34CD.
    // Passing all four texts in one arg() call keeps a "%1" inside the message from being
    // replaced.
    return QStringLiteral("Exception %1 in Modul %2 bei %3.\n%4")
        .arg(kind, moduleName, QStringLiteral("%1").arg(address, 8, 16, QChar(u'0')).toUpper(),
             message);
}

void showTopLevelError(const std::exception& error) {
    MessageBox::show(nullptr, {QMessageBox::Critical,
                               QStringLiteral("Anwendungsfehler"),
                               topLevelErrorText(error, QFileInfo(ParamStr(0)).fileName()),
                               {QStringLiteral("OK")},
                               0,
                               0});
}
