#!/usr/bin/env bash
# Builds everything and runs every test: the format check, a normal build
# (warnings are errors) with the whole suite and the validator, the same
# suite and a shorter validator run under AddressSanitizer +
# UndefinedBehaviorSanitizer, the threading test under ThreadSanitizer, the
# Windows build (MinGW-w64) under Wine against the normal build, and, when
# clang is there, the binding and state suites under clang's AddressSanitizer
# + UndefinedBehaviorSanitizer (which see faults GCC's do not) and the fuzz
# targets for a bounded time. Installs missing Debian packages first. Prints
# the time each pass took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)
# ccache, where installed, shares compiled objects between builds and clones.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
fi
started=$SECONDS
pass_started=$SECONDS
pass_done() { # NAME: the time since the previous pass ended
  echo "test.sh: $1 took $((SECONDS - pass_started)) s"
  pass_started=$SECONDS
}

# Formatting first: a file that clang-format would change fails the run.
bash tools/check-format.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHUD_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -E '^windows$'
# The validator on the plug-in as built, with a fixed seed and time budget.
build/release/host/thudmaker validate build/release/Thudmaker.so --seed 1 --seconds 60
pass_done "release build, suite and validator"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTHUD_SANITIZE=ON -DTHUD_BENCH=OFF -DTHUD_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp"
ctest --test-dir build/asan --output-on-failure -j "$jobs"
build/asan/host/thudmaker validate build/asan/Thudmaker.so --seed 1 --seconds 20
pass_done "ASan+UBSan build, suite and validator"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHUD_TSAN=ON -DTHUD_BENCH=OFF -DTHUD_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/tsan -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -R '^threads$'
pass_done "TSan build and threading test"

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
pass_done "Windows build under Wine"

# clang: the suites of the binding, the instrument and the state formats under
# its AddressSanitizer + UndefinedBehaviorSanitizer (it reports indexing past
# a declared array, for one), then each fuzz target for 25 s from its seed
# corpus (new inputs go to build/clang/corpus, never into the repository).
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTHUD_SANITIZE=ON -DTHUD_FUZZ=ON -DTHUD_BENCH=OFF -DTHUD_WERROR=ON "${launcher[@]}" >/dev/null
  fuzzers=(chunks presets waveforms events)
  cmake --build build/clang -j "$jobs" --target Thudmaker test_frame test_plugin test_instrument \
    test_presets "${fuzzers[@]/#/fuzz_}"
  ctest --test-dir build/clang --output-on-failure -j "$jobs" -R '^(frame|plugin|instrument|presets)$'
  for f in "${fuzzers[@]}"; do
    mkdir -p "build/clang/corpus/$f"
    log="build/clang/fuzz_$f.log"
    if ! build/clang/tests/fuzz_"$f" -max_total_time=25 -print_final_stats=1 -detect_leaks=0 \
      "build/clang/corpus/$f" "tests/fuzz/corpus/$f" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "test.sh: fuzz_$f failed (the input is in the log above)" >&2
      exit 1
    fi
    echo "fuzz_$f: $(grep -E '^stat::number_of_executed_units' "$log") corpus $(ls "build/clang/corpus/$f" | wc -l) files"
  done
  pass_done "clang ASan+UBSan suites and fuzz targets"
else
  echo "test.sh: no clang++: the clang sanitizer pass and the fuzz targets are skipped"
fi
echo "test.sh: all passes took $((SECONDS - started)) s"
