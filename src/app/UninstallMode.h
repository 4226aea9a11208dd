#pragma once

// Asks the user, then deletes the entry file the user's runs write (beside the executable,
// or the user's own copy) and the uninstall registration, and confirms. Any answer but yes changes
// nothing.
void RunUninstall();
