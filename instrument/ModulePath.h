#pragma once
// Where the loaded plug-in file lives. Any thread; allocates the text.
#include <string>

// The folder that holds the loaded plug-in file (UTF-8, no trailing
// separator), or "" when it cannot be found.
std::string ModuleFolder();
