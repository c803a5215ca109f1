#!/usr/bin/env bash
# Builds everything and renders a demo through the plug-in with the
# command-line host: out/demo.wav. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
mkdir -p out
host=build/release/host/thudmaker
plugin=build/release/Thudmaker.so
# A four-on-the-floor kick and an off-beat bass line, two bars at 140 bpm.
$host render --plugin "$plugin" --program "GW Bassdrum" \
  --notes tools/demo-kick.txt --tail 1.0 -o out/demo-kick.wav
$host render --plugin "$plugin" --program "Fusion Bass 1" \
  --notes tools/demo-bass.txt --tail 1.0 -o out/demo-bass.wav
echo "Rendered out/demo-kick.wav and out/demo-bass.wav"
# The sample pack: every factory program as its own WAV file.
$host export-bank --plugin "$plugin" out/bank
echo "Exported the factory bank to out/bank/"
