#!/usr/bin/env bash
# The main job: builds the plug-in and the command-line host (nothing else),
# renders the demo patterns through the plug-in and exports the factory bank
# as WAV files, all under out/. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target Thudmaker thudmaker
mkdir -p out
host=build/release/host/thudmaker
plugin=build/release/Thudmaker.so
# A four-on-the-floor kick and an off-beat bass line, two bars at 140 bpm.
$host render --plugin "$plugin" --program "GW Bassdrum" --bpm 140 \
  --notes tools/demo-kick.txt --tail 1.0 -o out/demo-kick.wav
$host render --plugin "$plugin" --program "Fusion Bass 1" --bpm 140 \
  --notes tools/demo-bass.txt --tail 1.0 -o out/demo-bass.wav
# Kick (MIDI channel 10) and bass (channel 2) of one MIDI file through two
# instances, mixed and peak-normalized into a 24-bit file.
$host render --plugin "$plugin" --midi tools/demo.mid \
  --channel-program 10="Gabber Kick 1" --channel-program 2="Fusion Bass 1" \
  --format 24 --normalize -1 -o out/demo-mix.wav
# The sample pack: every factory program as its own WAV file.
$host export-bank --plugin "$plugin" out/bank
echo "Done in $(( $(date +%s) - started )) s: out/demo-kick.wav, out/demo-bass.wav," \
  "out/demo-mix.wav and out/bank/ (listen with: play out/demo-mix.wav)"
