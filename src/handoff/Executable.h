#pragma once

#include <string>

// The running program's own file, every link resolved; empty when the system does not
// tell.
std::string executablePath();
