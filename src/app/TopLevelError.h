#pragma once

#include <QString>
#include <exception>

// The text of the box for an error that escapes the main block: the kind, the module and
// an address on the first line, the message on the second.
QString topLevelErrorText(const std::exception& error, const QString& moduleName);

// Shows that box, captioned "Anwendungsfehler", with no owner.
void showTopLevelError(const std::exception& error);
