#!/usr/bin/env bash
# Speed and size of the instrument: bash tools/bench.sh [--baseline REV]
#
# Builds this tree (build/release, with the benchmarks) and prints a table of
# real-time factors (seconds of audio per CPU second), the CPU an idle
# instance costs, the time to create an instance and the heap it takes. With
# --baseline REV it also builds the plug-in of git revision REV
# (build/bench-baseline) and measures both in the same run, alternating
# between them, with a before/after ratio. CPU time throughout; medians of
# several runs (tools/bench.py). Takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=""
if [ "${1:-}" = "--baseline" ]; then
  baseline="${2:?--baseline needs a git revision}"
fi
bash tools/deps.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build/release -j "$jobs" --target Thudmaker thudmaker bench_plugin

args=(--build build/release)
if [ -n "$baseline" ]; then
  src=build/bench-baseline/src
  rm -rf "$src"
  mkdir -p "$src"
  git archive "$baseline" | tar -x -C "$src"
  cmake -S "$src" -B build/bench-baseline -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTHUD_TESTS=OFF -DTHUD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build/bench-baseline -j "$jobs" --target Thudmaker
  args+=(--baseline build/bench-baseline/Thudmaker.so)
fi
python3 tools/bench.py "${args[@]}"
