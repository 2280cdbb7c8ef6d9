#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Installs the build into a temporary DESTDIR and prefix, then checks the installed program as a user
# meets it: the files where a desktop looks for them, the cover file types recognised by content and by
# name in a real MIME database, the program started from a folder away from the build, and its manual.
set -euo pipefail
build="$1"; here="$2"; probe="$3"
work=$(mktemp -d)
proxy_pid=""
trap '[ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=/opt/platterwise-test
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -e "$prefix" ] || { echo "installed outside DESTDIR"; exit 1; }
inst="$root$prefix"

fail() { echo "FAIL: $*"; exit 1; }
for f in bin/platterwise \
         share/applications/org.platterwise.Platterwise.desktop \
         share/metainfo/org.platterwise.platterwise.metainfo.xml \
         share/mime/packages/org.platterwise.Platterwise.xml \
         share/icons/hicolor/scalable/apps/org.platterwise.Platterwise.svg \
         share/platterwise/manual/index.html; do
  [ -f "$inst/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256; do
  png="$inst/share/icons/hicolor/${size}x${size}/apps/org.platterwise.Platterwise.png"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png is not ${size}x${size}"
done
desktop-file-validate "$inst/share/applications/org.platterwise.Platterwise.desktop"
appstreamcli validate --no-net "$inst/share/metainfo/org.platterwise.platterwise.metainfo.xml" >/dev/null
echo "installed files in place"

# The manual page renders with man, and names the options --help names; the bash completion completes.
page="$inst/share/man/man1/platterwise.1.gz"
[ -f "$page" ] || fail "missing the manual page"
rendered=$(MANWIDTH=100 man -l "$page" 2>&1) || fail "man -l: $rendered"
for option in --merge --apply-json --tracks --export-pdf --quiet; do
  grep -q -- "$option" <<<"$rendered" || fail "the manual page lacks $option"
done
completion="$inst/share/bash-completion/completions/platterwise"
[ -f "$completion" ] || fail "missing the bash completion"
got=$(bash -c 'source "$1"; COMP_WORDS=(platterwise --mer); COMP_CWORD=1; _platterwise; echo "${COMPREPLY[*]}";
               COMP_WORDS=(platterwise --clear-picture i); COMP_CWORD=2; _platterwise; echo "${COMPREPLY[*]}"' _ "$completion" 2>&1)
[ "$got" = $'--merge\ninlay' ] || fail "bash completion gave: $got"
echo "manual page and bash completion installed"

# The program, started away from the build folder, makes the test files.
program="$inst/bin/platterwise"
cd "$work"
"$program" --version | grep -q '^Platterwise ' || fail "--version"
QT_QPA_PLATFORM=offscreen "$program" --set titleText=Installed --save-as "$work/plain.pwx"
QT_QPA_PLATFORM=offscreen "$program" --set titleText=Installed --save-as "$work/packed.plw.comp" --compressed
mkdir "$work/files"
cp "$work/plain.pwx" "$work/files/cover-by-content"
cp "$work/packed.plw.comp" "$work/files/packed-by-content"
printf '\x00\x01\x02 unknown bytes' | tee "$work/files/a.pwx" "$work/files/a.plw" "$work/files/a.plw.comp" >/dev/null
printf 'hello' > "$work/hello.txt"
(cd "$work" && gcab -c -z "$work/files/other-cabinet" hello.txt)

# The MIME package in the prefix's own MIME database, beside the system's.
export XDG_DATA_DIRS="$inst/share:/usr/share" XDG_DATA_HOME="$work/empty-home" XDG_CURRENT_DESKTOP=GNOME
update-mime-database "$inst/share/mime"
expect_type() {
  local got
  got=$(xdg-mime query filetype "$work/files/$1")
  [ "$got" = "$2" ] || fail "$1 is $got, expected $2"
}
expect_type cover-by-content application/x-platterwise-cover
expect_type packed-by-content application/x-platterwise-cover-compressed
expect_type a.pwx application/x-platterwise-cover
expect_type a.plw application/x-platterwise-cover
expect_type a.plw.comp application/x-platterwise-cover-compressed
expect_type other-cabinet application/vnd.ms-cab-compressed
# GIO, as file managers ask it, names a compressed cover without its name as ours, not as any cabinet.
if command -v gio >/dev/null; then
  for f in packed-by-content:application/x-platterwise-cover-compressed \
           other-cabinet:application/vnd.ms-cab-compressed; do
    got=$(gio info -a standard::content-type "$work/files/${f%%:*}" | awk '/standard::content-type:/ {print $2}')
    [ "$got" = "${f#*:}" ] || fail "gio info: ${f%%:*} is $got, expected ${f#*:}"
  done
fi
echo "cover files recognised by content and by name"

python3 "$here/check_manual.py" "$inst/share/platterwise/manual"

# An installed program never writes into its own folder: with the program's folder read-only, the
# crash report goes to the user's state folder. (The probe reports an error as the window does.)
cp "$probe" "$inst/bin/crash_log_probe"
state="$work/state"
chmod a-w "$inst/bin"
logged=$(XDG_STATE_HOME="$state" "$inst/bin/crash_log_probe")
chmod u+w "$inst/bin"
[ "$logged" = "$state/Platterwise/dumperror.log" ] || fail "crash log of the installed program went to $logged"
grep -q "crash log probe" "$state/Platterwise/dumperror.log" || fail "no record in the state folder"
[ ! -e "$inst/bin/dumperror.log" ] || fail "crash log written into the installed program's folder"
# A program in a writable folder of its own keeps the log beside itself, as designed.
logged=$(XDG_STATE_HOME="$state" "$inst/bin/crash_log_probe")
[ "$logged" = "$inst/bin/dumperror.log" ] && [ -s "$logged" ] || fail "crash log of a program in its own folder: $logged"
rm -f "$inst/bin/crash_log_probe" "$inst/bin/dumperror.log"
echo "crash log: the state folder for a read-only program folder, beside a program in its own folder"

# The CDDB lookup reads cddb.cfg from $XDG_CONFIG_HOME/platterwise; without a proxy there it uses the
# system's (http_proxy). The proxy stand-in records each request and knows no disc.
python3 "$here/recording_proxy.py" "$work/proxy" &
proxy_pid=$!
for _ in $(seq 1 50); do [ -f "$work/proxy.port" ] && break; sleep 0.1; done
port=$(cat "$work/proxy.port") || fail "the proxy stand-in did not start"
dd if=/dev/zero of="$work/disc.bin" bs=2352 count=1500 status=none
printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n' \
  > "$work/disc.cue"
lookup() {
  "$program" --read-cd "$work/disc.cue" --cddb-lookup "$work/disc.cue" --server http://cddb.invalid/~cddb \
    --dump >/dev/null 2>"$work/lookup.err" || true
}
mkdir -p "$work/config/Platterwise"
printf '[main]\nproxyserver=127.0.0.1\nproxyport=%s\n' "$port" > "$work/config/Platterwise/cddb.cfg"
XDG_CONFIG_HOME="$work/config" lookup
grep -q '^GET http://cddb.invalid/~cddb/cddb.cgi?cmd=cddb+query' "$work/proxy.log" 2>/dev/null ||
  fail "cddb.cfg in XDG_CONFIG_HOME was not used: $(cat "$work/lookup.err")"
rm "$work/config/Platterwise/cddb.cfg" "$work/proxy.log"
XDG_CONFIG_HOME="$work/config" http_proxy="http://127.0.0.1:$port" lookup
grep -q '^GET http://cddb.invalid/~cddb/cddb.cgi?cmd=cddb+query' "$work/proxy.log" 2>/dev/null ||
  fail "the system's proxy was not used: $(cat "$work/lookup.err")"
kill "$proxy_pid"; wait "$proxy_pid" 2>/dev/null || true; proxy_pid=""
echo "CDDB lookup: cddb.cfg read from XDG_CONFIG_HOME; the system's proxy used without one"

# The window on a real X server: it shows, and F1 hands the installed manual to the desktop (a
# stand-in for xdg-open records what it is given).
if ! command -v xvfb-run >/dev/null; then echo "no xvfb-run: window not tried"; exit 0; fi
mkdir "$work/fakebin"
cat > "$work/fakebin/xdg-open" <<FAKE
#!/bin/sh
echo "\$1" >> "$work/opened.txt"
FAKE
chmod +x "$work/fakebin/xdg-open"
cat > "$work/window.sh" <<'INNER'
#!/usr/bin/env bash
set -u
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP
program="$1"; work="$2"
export PATH="$work/fakebin:$PATH"
"$program" >"$work/window.log" 2>&1 &
pid=$!
shown=""
for _ in $(seq 1 50); do
  if xdotool search --onlyvisible --name '^Platterwise$' >/dev/null 2>&1; then shown=1; break; fi
  sleep 0.2
done
[ -n "$shown" ] || { echo "no window"; cat "$work/window.log"; kill $pid; exit 1; }
# The window may take the key only once it has settled: press F1 until the manual is handed over.
for _ in $(seq 1 5); do
  sleep 0.5
  xdotool search --onlyvisible --name '^Platterwise$' windowfocus --sync key F1 >/dev/null 2>&1
  for _ in $(seq 1 10); do [ -s "$work/opened.txt" ] && break 2; sleep 0.2; done
done
kill -0 $pid || { echo "program ended"; cat "$work/window.log"; exit 1; }
kill $pid; wait $pid 2>/dev/null
exit 0
INNER
chmod +x "$work/window.sh"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$work/window.sh" "$program" "$work"
opened=$(head -n 1 "$work/opened.txt" 2>/dev/null || true)
case "$opened" in
  *"$inst/share/platterwise/manual/index.html") echo "installed window shown; F1 opened $opened" ;;
  *) fail "F1 opened '${opened}', not the installed manual" ;;
esac
