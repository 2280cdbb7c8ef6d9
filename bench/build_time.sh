#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Clean-build time of two commits side by side: each is checked out once into a folder of its own, then
# the two are built from scratch alternately, round by round (configure, then `cmake --build -j2` of
# everything: program, tests, benchmarks), so a busy machine slows both alike. No compiler cache.
# Printed per round: wall and CPU time (user + system) of each build; then min / median / max of each
# and of the ratio NEW / OLD per round.
# Usage: bench/build_time.sh OLD_COMMIT NEW_COMMIT [ROUNDS] [WORK_DIR]
set -euo pipefail
old="$1"
new="$2"
rounds="${3:-2}"
repo="$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)"
work="${4:-$(mktemp -d)}"
jobs=2
for side in old new; do
  rm -rf "$work/$side"
  git clone -q --no-checkout "$repo" "$work/$side"
  git -C "$work/$side" checkout -q "${!side}"
done
python3 - "$work" "$rounds" "$jobs" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

work, rounds, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = {**os.environ, "CCACHE_DISABLE": "1"}

def children_cpu():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime

def build(side):
    src = os.path.join(work, side)
    out = os.path.join(src, "build")
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run(["cmake", "-S", src, "-B", out, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   env=env, stdout=subprocess.DEVNULL, check=True)
    start, start_cpu = time.perf_counter(), children_cpu()
    with open(os.path.join(work, side + ".log"), "w") as log:
        subprocess.run(["cmake", "--build", out, "-j" + jobs], env=env, stdout=log, stderr=log, check=True)
    return time.perf_counter() - start, children_cpu() - start_cpu

walls = {"old": [], "new": []}
cpus = {"old": [], "new": []}
for r in range(rounds):
    order = ("old", "new") if r % 2 == 0 else ("new", "old")
    for side in order:
        wall, cpu = build(side)
        walls[side].append(wall)
        cpus[side].append(cpu)
        print(f"round {r + 1} {side}: wall {wall:.1f} s, cpu {cpu:.1f} s", flush=True)

def mmm(values, fmt="{:.1f}"):
    return " / ".join(fmt.format(v) for v in (min(values), statistics.median(values), max(values)))

for side in ("old", "new"):
    print(f"{side}: wall {mmm(walls[side])} s, cpu {mmm(cpus[side])} s (min / median / max)")
print("ratio new / old per round: wall", mmm([n / o for n, o in zip(walls["new"], walls["old"])], "{:.2f}"),
      "cpu", mmm([n / o for n, o in zip(cpus["new"], cpus["old"])], "{:.2f}"))
PY
