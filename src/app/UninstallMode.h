#pragma once

// Asks the user, then deletes the entry file beside the executable and the uninstall
// registration, and confirms. Any answer but yes changes nothing.
void RunUninstall();
