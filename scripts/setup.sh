#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, then configures and builds.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libgcab-dev gcab libcdio-dev libsane-dev sane-utils zlib1g-dev
  xvfb xauth x11-utils xdotool cabextract poppler-utils
  fonts-liberation fonts-dejavu-core
  clang libclang-rt-dev libbenchmark-dev
  libcddb2-dev # a second CDDB client that the tests check the CDDB client against
  libdiscid-dev # MusicBrainz disc ids and TOC strings
  # Desktop integration: entry/metadata validators, MIME database, icon rendering, manual, .deb
  desktop-file-utils appstream shared-mime-info xdg-utils librsvg2-bin python3-markdown dpkg-dev file libglib2.0-bin
  # printing tests: a private print server on loopback with a PDF queue
  cups printer-driver-cups-pdf
  # SANE's "test" scanner for the scanner tests; ImageMagick as the second reader of the bitmap tests
  libsane1 imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="$1"; shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
