#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# On a real (virtual) X server, kept up between clients (-noreset: a server that resets when its last
# client leaves refuses the next one for a moment): the program's main window maps with its title and
# stays up; a cover file named on the command line titles the window; and a start-up file that fails
# to load shows the "Application Error" box, no main window, and ends with exit code 1 once the box is
# answered.
set -euo pipefail
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'this is not a cover file' > "$work/bad.pwx"
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
unset QT_QPA_PLATFORM
program="$1"; work="$2"

# A top-level window of the program carries its class; Qt's 1x1 leader window carries none.
has_window() { xwininfo -root -tree 2>/dev/null | grep -q "\"$1\": (\"platterwise\""; }

# Waits up to 10 s for a window titled $1 while process $2 runs; fails when it never shows.
wait_for_window() {
  for _ in $(seq 1 50); do
    if has_window "$1"; then return 0; fi
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

fail() { echo "$1"; [ -n "${3:-}" ] && cat "$3"; kill "$2" 2>/dev/null; exit 1; }

"$program" >"$work/out.log" 2>&1 &
pid=$!
wait_for_window 'Platterwise' "$pid" || fail "no main window" "$pid" "$work/out.log"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "program ended after showing its window" "$pid" "$work/out.log"
kill "$pid"; wait "$pid" 2>/dev/null
echo "main window shown"

# A cover file named on the command line is loaded before the window first shows, and names it.
QT_QPA_PLATFORM=offscreen "$program" --set titleText=Smoke --save-as "$work/good.pwx" || exit 1
"$program" "$work/good.pwx" >"$work/out1.log" 2>&1 &
pid=$!
wait_for_window 'Platterwise - good.pwx' "$pid" || fail "no window titled with the loaded file" "$pid" "$work/out1.log"
kill "$pid"; wait "$pid" 2>/dev/null
echo "command-line file loaded and named in the title"

"$program" "$work/bad.pwx" >"$work/out2.log" 2>&1 &
pid=$!
wait_for_window 'Application Error' "$pid" || fail "no error box" "$pid" "$work/out2.log"
has_window 'Platterwise' && fail "main window shown despite the failed load" "$pid"
xdotool search --name "Application Error" windowfocus --sync key Return >/dev/null 2>&1
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "error box did not close" "$pid"
code=0
wait "$pid" || code=$?
[ "$code" = 1 ] || { echo "exit code $code, expected 1"; exit 1; }
echo "start-up failure reported, exit code 1"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$work/inner.sh" "$program" "$work"
