#pragma once

#include "handoff/Protocol.h"

// Makes the client's executable and arguments of `request` the ones the program's
// command-line accessors report, as if this process had been started with them.
void adoptClientArguments(const Request& request);
