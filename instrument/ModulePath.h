#pragma once
#include <string>

// The folder that holds the loaded plug-in file (no trailing '/'), or "" when
// it cannot be found.
std::string ModuleFolder();
