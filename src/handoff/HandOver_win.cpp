#include "handoff/Executable.h"
#include "handoff/HandOver.h"
#include "handoff/NamedPipe.h"
#include "handoff/ResidentPath.h"
#include "platform/CommandLine.h"

#include <QString>

namespace {
std::string workingDirectory() {
    std::wstring path(32768, L'\0');
    const DWORD size = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (size == 0 || size >= path.size())
        return {};
    return narrow(path.data(), size);
}

std::vector<std::string> environment() {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block)
        return entries;
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1)
        entries.push_back(narrow(entry, wcslen(entry)));
    FreeEnvironmentStringsW(block);
    return entries;
}
} // namespace

std::optional<int> handOverPopup(int, char**) {
    // The arguments as the program itself would take them from its command line; a
    // token never holds a quotation mark, so the instance can write each in quotes again.
    const QString commandLine = QString::fromWCharArray(GetCommandLineW());
    const int count = paramCountOf(commandLine);
    if (count == 0 || paramStrOf(commandLine, 1) == QLatin1String("/uninstall"))
        return std::nullopt;
    const std::string address = currentResidentSocketPath(false);
    if (address.empty())
        return std::nullopt;
    Request request{currentDisplay(), executablePath(), {}, workingDirectory(), environment()};
    for (int i = 1; i <= count; ++i)
        request.arguments.push_back(paramStrOf(commandLine, i).toStdString());
    return handOver(address, request);
}
