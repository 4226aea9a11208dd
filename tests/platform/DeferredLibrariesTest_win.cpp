#include "DeferredLibraryNames.h"
#include "platform/DeferredLibraries.h"

#include <QString>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A name that the system does not load would leave its DLL to the first call into it after
// all, inside whichever of Qt's calls reaches it first.
TEST(DeferredLibraries, EveryOneIsLoadedAfterwards) {
    loadDeferredLibraries();
    for (const wchar_t* const* name = deferredLibraryNames; *name; ++name)
        EXPECT_NE(GetModuleHandleW(*name), nullptr) << QString::fromWCharArray(*name).toStdString();
}

} // namespace
