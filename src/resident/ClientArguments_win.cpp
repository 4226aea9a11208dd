#include "platform/CommandLine.h"
#include "resident/ClientArguments.h"

#include <QStringList>

void adoptClientArguments(const Request& request) {
    // Windows reads the arguments from a command line. The client's tokens hold no
    // quotation mark, so each written in quotes is read back as it was. The executable
    // is this one.
    QStringList arguments;
    for (const std::string& argument : request.arguments)
        arguments.append(QString::fromStdString(argument));
    replaceArguments(arguments);
}
