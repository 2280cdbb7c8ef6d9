#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Builds the Debian package from the build folder with CPack and inspects it: its files, its
# dependencies (found by dpkg-shlibdeps) and lintian's verdict. Where the machine allows it (root, apt-get, and
# PW_INSTALL_DEB=1 as the CI run sets), the package is installed with apt-get, started, and removed
# again, and nothing of it may be left behind.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/platterwise_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || fail "no platterwise_*.deb made"

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/files.txt"
for f in ./usr/bin/platterwise \
         ./usr/share/applications/org.platterwise.Platterwise.desktop \
         ./usr/share/metainfo/org.platterwise.platterwise.metainfo.xml \
         ./usr/share/mime/packages/org.platterwise.Platterwise.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.platterwise.Platterwise.svg \
         ./usr/share/icons/hicolor/48x48/apps/org.platterwise.Platterwise.png \
         ./usr/share/platterwise/manual/index.html \
         ./usr/share/platterwise/manual/images/main-window.png; do
  grep -qxF "$f" "$work/files.txt" || fail "package lacks $f"
done
grep -v -e '^\./usr/' -e '^\./$' "$work/files.txt" && fail "files outside /usr"

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
has_dep() { grep -qxF "$1" <<<"$names" || fail "Depends lacks $1: $depends"; }
# Every library the packaged program links to directly comes from a package it depends on.
dpkg-deb -x "$deb" "$work/x"
binary="$work/x/usr/bin/platterwise"
needed=$(objdump -p "$binary" | awk '/NEEDED/ {print $2}')
[ -n "$needed" ] || fail "no libraries named in $binary"
for lib in $needed; do
  path=$(ldd "$binary" | awk -v l="$lib" '$1 == l {print $3}')
  [ -n "$path" ] || fail "$lib not found on this machine"
  pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  [ -n "$pkg" ] || pkg=$(dpkg -S "$path" | head -n 1 | cut -d: -f1)
  has_dep "$pkg"
done
has_dep libqt6widgets6
has_dep qt6-qpa-plugins
# The scanner library is loaded when a scan is asked for: recommended, not a dependency.
grep -q 'libsane' <<<"$needed" && fail "the program links libsane directly"
grep -qxF libsane1 <<<"$names" && fail "Depends names libsane1: $depends"
dpkg-deb -f "$deb" Recommends | grep -qw libsane1 || fail "Recommends lacks libsane1"
# The desktop's file dialogs and its dark colours come through a Qt platform theme.
dpkg-deb -f "$deb" Recommends | grep -q 'qt6-[a-z]*-platformtheme' || fail "Recommends names no Qt platform theme"
description=$(dpkg-deb -f "$deb" Description)
for feature in MusicBrainz CD-TEXT PDF Letter calibration CSV; do
  grep -q "$feature" <<<"$description" || fail "the description does not name $feature"
done
[ "$(dpkg-deb -f "$deb" Package)" = platterwise ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "section"
echo "package $(basename "$deb"): $(wc -l < "$work/files.txt") entries; Depends: $depends"

# Debian's own package checker: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log"; fail "lintian"; }
  grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"
  echo "lintian: no error, no warning"
else
  echo "lintian is not installed: the package is not checked with it"
fi

if [ "${PW_INSTALL_DEB:-0}" != 1 ] || [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
  echo "install and removal not tried (needs root, apt-get and PW_INSTALL_DEB=1)"
  exit 0
fi
if dpkg-query -W -f='${Status}' platterwise 2>/dev/null | grep -q "ok installed"; then
  echo "platterwise is already installed on this machine: install and removal not tried"
  exit 0
fi
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }
apt install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L platterwise | while read -r f; do [ -f "$f" ] && echo "$f"; done > "$work/installed.txt"
cd "$work"
ok=1
/usr/bin/platterwise --version | grep -q '^Platterwise ' || ok=0
QT_QPA_PLATFORM=offscreen /usr/bin/platterwise --set titleText=Deb --export-png "$work/deb" || ok=0
[ -s "$work/deb.png" ] || ok=0
apt purge platterwise >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
[ "$ok" = 1 ] || fail "the installed package's program did not run"
left=$(while read -r f; do [ -e "$f" ] && echo "$f"; done < "$work/installed.txt" || true)
[ -z "$left" ] || fail "left behind after removal: $left"
[ ! -e /usr/share/platterwise ] || fail "/usr/share/platterwise left behind"
echo "installed with apt-get ($(wc -l < "$work/installed.txt") files), started, removed without a trace"
