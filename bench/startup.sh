#!/usr/bin/env bash
# Start-up to first paint under Xvfb: warm median, cold (page cache dropped, needs root), peak RSS.
# Usage: bench/startup.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
bin="$(realpath "$build/bench/bench_startup_first_paint")"
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<INNER
#!/usr/bin/env bash
unset QT_QPA_PLATFORM
echo "== warm"
hyperfine -N --warmup 5 --runs 30 --export-json /tmp/pw_warm.json "$bin" 2>/dev/null | grep -E 'Time|Range'
python3 -c 'import json; r=json.load(open("/tmp/pw_warm.json"))["results"][0]; print("  median: %.1f ms" % (r["median"]*1000))'
if [ -w /proc/sys/vm/drop_caches ]; then
  echo "== cold"
  hyperfine -N --runs 5 --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' --export-json /tmp/pw_cold.json "$bin" 2>/dev/null | grep -E 'Time|Range'
  python3 -c 'import json; r=json.load(open("/tmp/pw_cold.json"))["results"][0]; print("  median: %.1f ms" % (r["median"]*1000))'
fi
echo "== peak RSS"
/usr/bin/time -f "%M KB" "$bin" 2>&1 | tail -1
INNER
chmod +x "$inner"
xvfb-run -a -s "-screen 0 1280x1024x24" "$inner"
