#!/usr/bin/env bash
# Starts the program on a real (virtual) X server, checks that its main window maps with its title
# and stays up, then ends it.
set -euo pipefail
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
unset QT_QPA_PLATFORM
"$1" >"$2/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 50); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Platterwise"'; then
    sleep 0.5
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"; wait "$pid" 2>/dev/null
      echo "main window shown"
      exit 0
    fi
  fi
  kill -0 "$pid" 2>/dev/null || { echo "program ended early"; cat "$2/out.log"; exit 1; }
  sleep 0.2
done
kill "$pid" 2>/dev/null
echo "no main window appeared"; cat "$2/out.log"; exit 1
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inner.sh" "$program" "$work"
