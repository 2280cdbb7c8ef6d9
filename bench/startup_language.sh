#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Start-up to the first paint under Xvfb with a large interface language file ("language.txt" of
# LINES lines in the configuration folder), side by side with the same start without one. The two
# alternate round by round, so a busy machine slows both alike; printed are min / median / max of
# each and of their ratio per round. Both starts get a private HOME and XDG folders, so the user's own
# settings and language files take no part.
# Usage: bench/startup_language.sh [BUILD_DIR] [ROUNDS] [LINES]
set -euo pipefail
build="${1:-build}"
rounds="${2:-20}"
lines="${3:-100000}"
ours="$(realpath "$build/bench/bench_startup_first_paint")"
for name in language.txt language.dll; do
  if [ -e "$(dirname "$ours")/$name" ]; then
    echo "$(dirname "$ours")/$name would be read by both starts; move it away first" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/with/config/platterwise" "$work/without/config" "$work/with/home" "$work/without/home" \
  "$work/system"
# "number=text" lines as a translation holds them, with a comment and a blank line now and then; the
# numbers run past those of the window's captions, so every caption is replaced.
python3 - "$lines" > "$work/with/config/platterwise/language.txt" <<'PY'
import sys
n = int(sys.argv[1])
out = []
for i in range(n):
    if i % 50 == 0:
        out.append("# block %d" % (i // 50))
    elif i % 50 == 25:
        out.append("")
    else:
        out.append("%d=Caption %d, translated" % (i, i))
sys.stdout.write("\r\n".join(out) + "\r\n")
PY
echo "language file: $(wc -l < "$work/with/config/platterwise/language.txt") lines, $(stat -c %s "$work/with/config/platterwise/language.txt") bytes"
cat > "$work/timer.py" <<'PY'
import os, resource, statistics, subprocess, sys, time

ours, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])

def env(kind):
    e = dict(os.environ)
    e.update(HOME=f"{work}/{kind}/home", XDG_CONFIG_HOME=f"{work}/{kind}/config",
             XDG_CONFIG_DIRS=f"{work}/system", XDG_DATA_HOME=f"{work}/{kind}/home/data",
             XDG_DATA_DIRS=f"{work}/system", XDG_STATE_HOME=f"{work}/{kind}/home/state",
             XDG_CACHE_HOME=f"{work}/{kind}/home/cache", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    return e

envs = {k: env(k) for k in ("with", "without")}

cpu = {"with": [], "without": []}

def children_cpu():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime

def run(kind):
    start, start_cpu = time.perf_counter(), children_cpu()
    subprocess.run([ours], env=envs[kind], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    cpu[kind].append((children_cpu() - start_cpu) * 1000)
    return (time.perf_counter() - start) * 1000

for _ in range(3):
    run("with"), run("without")
cpu = {"with": [], "without": []}
a, b = [], []
for i in range(rounds):
    if i % 2 == 0:
        a.append(run("with")); b.append(run("without"))
    else:
        b.append(run("without")); a.append(run("with"))
r = [x / y for x, y in zip(a, b)]
spread = lambda v: "%.1f / %.1f / %.1f" % (min(v), statistics.median(v), max(v))
print("warm start-up to first paint (min / median / max of %d rounds)" % rounds)
print("  with the language file    %s ms" % spread(a))
print("  without a language file   %s ms" % spread(b))
print("  ratio                     %.2f / %.2f / %.2f" % (min(r), statistics.median(r), max(r)))
# CPU time (user + system) of each start: on a busy machine it says how much work a start is, apart
# from how long it waited for a core.
rc = [x / y for x, y in zip(cpu["with"], cpu["without"])]
print("  CPU time with / without   %s ms / %s ms, ratio %.2f / %.2f / %.2f" % (
    spread(cpu["with"]), spread(cpu["without"]), min(rc), statistics.median(rc), max(rc)))
print("  load average              %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
PY
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$work/timer.py" "$ours" "$work" "$rounds"
