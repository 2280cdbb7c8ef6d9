#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Installs the Debian packages that a task needs, then configures and builds.
# Usage: scripts/setup.sh run|package|check BUILD_DIR [extra cmake args...]
#   run      what building and running the program need (./run)
#   package  that and what making the Debian package needs (./package)
#   check    that and what the tests and benchmarks need (./check)
set -euo pipefail
cd "$(dirname "$0")/.."

mode="$1"; shift
case "$mode" in run | package | check) ;; *) echo "usage: $0 run|package|check BUILD_DIR [cmake args...]" >&2; exit 2 ;; esac

# Building and running: the compiler and CMake, the libraries, the manual's tools, fonts, the Qt
# platform plugins, and what the package recommends (Qt's own translations, the desktop's opener).
PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins qt6-translations-l10n
  libjpeg62-turbo-dev libgcab-dev libcdio-dev libsane-dev libdiscid-dev zlib1g-dev
  librsvg2-bin python3-markdown
  fonts-liberation fonts-dejavu-core xdg-utils
)
if [ "$mode" != run ]; then
  # The Debian package: dependencies found by dpkg-shlibdeps.
  PACKAGES+=(dpkg-dev file)
fi
if [ "$mode" = check ]; then
  PACKAGES+=(
    gcab sane-utils
    xvfb xauth x11-utils xdotool cabextract poppler-utils
    clang libclang-rt-dev libbenchmark-dev
    libcddb2-dev # a second CDDB client that the tests check the CDDB client against
    # Desktop integration: entry/metadata validators, MIME database, icon rendering, the package checker
    desktop-file-utils appstream shared-mime-info libglib2.0-bin lintian
    # printing tests: a private print server on loopback with a PDF queue
    cups printer-driver-cups-pdf
    # SANE's "test" scanner for the scanner tests; ImageMagick as the second reader of the bitmap tests
    libsane1 imagemagick
    # the paper of the user's locale: the tests read it from en_US.UTF-8 (US Letter)
    locales
  )
fi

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
  # PW_APT_CLEAN=1 (CI) drops the downloaded package files once they are installed.
  if [ "${PW_APT_CLEAN:-0}" = 1 ]; then
    $SUDO apt-get clean
  fi
fi

# The locale whose paper the tests read, generated once (a second run finds it and does nothing).
if [ "$mode" = check ] && ! locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO sed -i 's/^# *\(en_US\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^en_US\.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

build_dir="$1"; shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# The tests and benchmarks are built for ./check; a new build folder for ./run or ./package leaves them
# out (their packages may be missing), one that has them keeps them.
parts=()
if [ "$mode" = check ]; then
  parts=(-DPW_BUILD_TESTS=ON -DPW_BUILD_BENCH=ON)
elif [ ! -f "$build_dir/CMakeCache.txt" ]; then
  parts=(-DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${parts[@]}" "$@" >/dev/null
if [ "$mode" = run ]; then
  cmake --build "$build_dir" -j"$(nproc)" --target platterwise manual
else
  cmake --build "$build_dir" -j"$(nproc)"
fi
