#include "DeferredLibraryNames.h"
#include "platform/DeferredLibraries.h"

#include <windows.h>

void loadDeferredLibraries() {
    // They are the system's own: none is looked for beside the program. One that fails to
    // load fails again on its first call, where the program stops as it would have at its
    // start.
    for (const wchar_t* const* name = deferredLibraryNames; *name; ++name)
        LoadLibraryExW(*name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
