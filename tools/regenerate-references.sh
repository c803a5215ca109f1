#!/usr/bin/env bash
# Rewrites the reference renders of the factory programs
# (tests/reference/renders/) after a deliberate change of the sound: builds
# the release configuration, renders every program through the built
# plug-in, then checks the plug-in against the new files and prints their
# total size. Usage: tools/regenerate-references.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target test_reference
THUD_REGENERATE_REFERENCES=1 "$build/tests/test_reference" \
  --gtest_filter='ReferenceRenders.Regenerate'
"$build/tests/test_reference" --gtest_brief=1
du -ch tests/reference/renders/* | tail -n 1
