#include "platform/ShellOpenNative.h"

#include <string>

// shellapi.h needs the types of windows.h declared before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

bool shellOpenNative(const ShellOpenCall& call) {
    const std::wstring file = call.file.toStdWString();
    const std::wstring parameters = call.parameterText.toStdWString();
    const std::wstring directory = call.workingDirectory.toStdWString();
    // The shell resolves the name itself (programs, documents, folders, addresses) and
    // takes the arguments as one text, so the rebuilt parameter text is what it gets.
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(),
                      directory.empty() ? nullptr : directory.c_str(), SW_SHOW);
    // Values above 32 mean success; anything else is an error code.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
