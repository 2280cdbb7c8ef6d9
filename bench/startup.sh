#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Start-up to the first paint under Xvfb, side by side with its bound: a bare QMainWindow of the same
# size holding as many widgets, as many of them showing (bench_bare_window). The two alternate round
# by round, so a busy machine slows both alike; printed are min / median / max of each and of their
# ratio per round, and the peak RSS of each.
# Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]
# PW_BENCH_COLD=1 also times cold starts (the whole page cache dropped before every start: root only,
# and it slows everything else on the machine).
set -euo pipefail
build="${1:-build}"
rounds="${2:-20}"
ours="$(realpath "$build/bench/bench_startup_first_paint")"
bare="$(realpath "$build/bench/bench_bare_window")"
inner=$(mktemp)
timer=$(mktemp)
trap 'rm -f "$inner" "$timer"' EXIT
cat > "$timer" <<'PY'
import resource, statistics, subprocess, sys, time

ours, bare, rounds, cold = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1"
counts = subprocess.run([ours], env={**__import__("os").environ, "PW_BENCH_COUNT_WIDGETS": "1"},
                        capture_output=True, text=True, check=True).stdout.split()
bare_cmd = [bare] + counts
check = subprocess.run(bare_cmd, env={**__import__("os").environ, "PW_BENCH_COUNT_WIDGETS": "1"},
                       capture_output=True, text=True, check=True).stdout.split()
print("widgets (all, showing, width, height): designer %s, bare window %s" % (" ".join(counts), " ".join(check)))

cpu = {}

def children_cpu():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime

def run(cmd):
    if cold:
        subprocess.run(["sh", "-c", "sync; echo 3 > /proc/sys/vm/drop_caches"], check=True)
    start, start_cpu = time.perf_counter(), children_cpu()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    cpu.setdefault(cmd[0], []).append((children_cpu() - start_cpu) * 1000)
    return (time.perf_counter() - start) * 1000

if not cold:
    for _ in range(3):
        run([ours]), run(bare_cmd)
    cpu.clear()
a, b = [], []
for i in range(rounds):
    if i % 2 == 0:
        a.append(run([ours])); b.append(run(bare_cmd))
    else:
        b.append(run(bare_cmd)); a.append(run([ours]))
r = [x / y for x, y in zip(a, b)]
spread = lambda v: "%.1f / %.1f / %.1f" % (min(v), statistics.median(v), max(v))
print("%s start-up to first paint (min / median / max of %d rounds)" % ("cold" if cold else "warm", rounds))
print("  designer    %s ms" % spread(a))
print("  bare window %s ms" % spread(b))
print("  ratio       %s" % ("%.2f / %.2f / %.2f" % (min(r), statistics.median(r), max(r))))
# CPU time (user + system) of each start: on a busy machine it says how much work a start is, apart
# from how long it waited for a core.
rc = [x / y for x, y in zip(cpu[ours], cpu[bare])]
print("  CPU time    designer %s ms, bare window %s ms, ratio %s" % (spread(cpu[ours]), spread(cpu[bare]),
      "%.2f / %.2f / %.2f" % (min(rc), statistics.median(rc), max(rc))))
PY
cat > "$inner" <<INNER
#!/usr/bin/env bash
set -euo pipefail
unset QT_QPA_PLATFORM
python3 "$timer" "$ours" "$bare" "$rounds" 0
if [ "\${PW_BENCH_COLD:-0}" = 1 ]; then
  python3 "$timer" "$ours" "$bare" 5 1
fi
counts=\$(PW_BENCH_COUNT_WIDGETS=1 "$ours" 2>/dev/null)
rss=\$(mktemp)
/usr/bin/time -f %M -o "\$rss" "$ours" >/dev/null 2>&1
designer=\$(cat "\$rss")
/usr/bin/time -f %M -o "\$rss" "$bare" \$counts >/dev/null 2>&1
echo "peak RSS: designer \$designer KB, bare window \$(cat "\$rss") KB"
rm -f "\$rss"
INNER
chmod +x "$inner"
xvfb-run -a -s "-screen 0 1280x1024x24" "$inner"
