#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Non-interactive and idempotent: apt is only called when something is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev # the clang sanitizer pass and the fuzz targets
  libgtest-dev libgmock-dev libbenchmark-dev
  libsmf-dev libsndfile1-dev # MIDI files written by the tests; FLAC reference renders
  libpng-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  python3-pil python3-numpy fonts-dejavu-core # tools/gen_images.py
  libx11-dev libxtst-dev # the editor's window; synthetic input in its tests
  xvfb xdotool xauth      # the private X server of the window tests
  libasound2-dev          # sound output of 'thudmaker edit'
  locales
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A decimal-comma locale, so the tests can show that number texts ignore the
# process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate de_DE.UTF-8"
fi
