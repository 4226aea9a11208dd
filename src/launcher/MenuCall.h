#pragma once

#include <QString>

class IniFile;
class QAction;

// Starts the entry behind a chosen popup item: its caption (the item's data) without "&"
// marks is the key whose command line is read from `parameter`'s section. The cancel item
// starts nothing, and neither does an empty command line; a failed start is not reported.
void MenuCall(const IniFile& iniFile, const QString& parameter, const QAction& sender);
