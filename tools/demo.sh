#!/usr/bin/env bash
# Builds everything and renders a demo through the plug-in with the
# command-line host: out/demo.wav. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
mkdir -p out
build/release/host/thudmaker render --plugin build/release/Thudmaker.so \
  --notes tools/demo-notes.txt --tail 1.0 -o out/demo.wav
echo "Rendered out/demo.wav"
