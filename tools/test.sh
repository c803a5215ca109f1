#!/usr/bin/env bash
# Builds everything and runs every test: the format check, a normal build
# (warnings are errors) with the whole suite, the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threading test under
# ThreadSanitizer, then the Windows build (MinGW-w64) under Wine against the
# normal build. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)

# Formatting first: a file that clang-format would change fails the run.
bash tools/check-format.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHUD_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -E '^windows$'

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTHUD_SANITIZE=ON -DTHUD_BENCH=OFF -DTHUD_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHUD_TSAN=ON -DTHUD_BENCH=OFF -DTHUD_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -R '^threads$'

# The Windows build: Thudmaker.dll, thudmaker.exe and the editor window check
# cross-built (tools/build-windows.sh installs MinGW-w64, Wine and Xvfb), then
# run under Wine on a virtual display against the normal build.
windows_started=$(date +%s)
bash tools/build-windows.sh -DTHUD_WERROR=ON
windows_built=$(date +%s)
THUD_REQUIRE_WINDOWS=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/release --output-on-failure -R '^windows$'
echo "Windows part: build $(( windows_built - windows_started )) s," \
  "tests under Wine $(( $(date +%s) - windows_built )) s"
