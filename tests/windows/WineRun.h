#pragma once
// Running the Windows build (build/windows: Thudmaker.dll, thudmaker.exe,
// editor_window_check.exe) under Wine from a Linux test, beside the Linux
// host. The Wine prefix lives in the Windows build folder.
#include "host/HostRun.h"

#include <string>
#include <vector>

namespace winetest {

// The Windows build folder: THUD_WINDOWS_DIR from the environment, else the
// one configured at build time.
std::string WindowsDir();

// Why the Windows part cannot run here (no Windows build, no wine), or "".
std::string MissingPiece();

// Environment for every wine call: the prefix, no debug output, no
// installer prompts. Creates the prefix when it does not exist yet.
void PrepareWine();
// Stops the prefix's wine server (and with it every program it runs).
void StopWine();

// Runs `argv` (argv[0] found on PATH) in the folder `cwd` ("" = the test's),
// stdin from /dev/null, stdout and stderr captured.
hosttest::RunResult Run(const std::vector<std::string>& argv, const std::string& cwd = "");

// wine PROGRAM ARGS..., PROGRAM a file of the Windows build or a Windows path.
hosttest::RunResult RunWine(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd = "");

// The Windows form of a Linux path through Wine's Z: drive ("/tmp/a" ->
// "Z:\tmp\a").
std::string WinPath(const std::string& linuxPath);

} // namespace winetest
