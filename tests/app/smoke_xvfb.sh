#!/usr/bin/env bash
# On a real (virtual) X server: the program's main window maps with its title and stays up; and a
# start-up file that fails to load shows the "Application Error" box, no main window, and ends with
# exit code 1 once the box is answered.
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

"$program" >"$work/out.log" 2>&1 &
pid=$!
shown=0
for _ in $(seq 1 50); do
  if has_window 'Platterwise'; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 0.5
if [ "$shown" = 1 ] && kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; wait "$pid" 2>/dev/null
  echo "main window shown"
else
  echo "no main window"; cat "$work/out.log"; exit 1
fi

# A cover file named on the command line is loaded before the window first shows, and names it.
QT_QPA_PLATFORM=offscreen "$program" --set titleText=Smoke --save-as "$work/good.pwx" || exit 1
"$program" "$work/good.pwx" >"$work/out1.log" 2>&1 &
pid=$!
shown=0
for _ in $(seq 1 50); do
  if has_window 'Platterwise - good.pwx'; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
if [ "$shown" != 1 ]; then echo "no window titled with the loaded file"; cat "$work/out1.log"; exit 1; fi
echo "command-line file loaded and named in the title"

"$program" "$work/bad.pwx" >"$work/out2.log" 2>&1 &
pid=$!
boxed=0
for _ in $(seq 1 50); do
  if has_window 'Application Error'; then boxed=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ "$boxed" != 1 ]; then echo "no error box"; cat "$work/out2.log"; kill "$pid" 2>/dev/null; exit 1; fi
if has_window 'Platterwise'; then echo "main window shown despite the failed load"; kill "$pid"; exit 1; fi
xdotool search --name "Application Error" windowfocus --sync key Return >/dev/null 2>&1
code=0
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "error box did not close"; kill "$pid"; exit 1; fi
wait "$pid" || code=$?
if [ "$code" != 1 ]; then echo "exit code $code, expected 1"; exit 1; fi
echo "start-up failure reported, exit code 1"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inner.sh" "$program" "$work"
