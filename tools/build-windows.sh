#!/usr/bin/env bash
# Cross-builds the Windows version into build/windows/: Thudmaker.dll (the
# VST 2.4 plug-in), thudmaker.exe (the command-line host) and
# editor_window_check.exe (the editor test program), with MinGW-w64, and makes
# the Wine prefix that runs them (build/windows/wineprefix). Installs the
# Debian packages it needs first (tools/deps-windows.sh).
# Usage: tools/build-windows.sh [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash tools/deps-windows.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build build/windows -j "$(nproc)"
built=$(date +%s)

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
echo "Windows build in $(( built - started )) s, Wine ready in $(( $(date +%s) - built )) s:" \
  "build/windows/Thudmaker.dll, build/windows/thudmaker.exe"
