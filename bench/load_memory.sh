#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Peak resident set of `platterwise FILE --dump` on a cover holding three photo-like pictures, beside its
# bound: the decoded pictures' own bytes plus 64 MB. Prints min / median / max of the peak over ROUNDS
# runs, and the peak of `platterwise --dump` without a file (what the program itself takes).
# Usage: bench/load_memory.sh [BUILD_DIR] [WIDTH HEIGHT] [ROUNDS]   (default 4000 × 3000: a 108 MB file)
set -euo pipefail
build="$(realpath "${1:-build}")"
width="${2:-4000}"
height="${3:-3000}"
rounds="${4:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_make_cover" "$work/big.pwx" "$width" "$height"
export QT_QPA_PLATFORM=offscreen
peak() {
  /usr/bin/time -f %M -o "$work/rss" "$build/src/platterwise" "$@" --dump >/dev/null 2>&1
  cat "$work/rss"
}
empty=$(peak)
peaks=()
for _ in $(seq "$rounds"); do
  peaks+=("$(peak "$work/big.pwx")")
done
python3 - "$width" "$height" "$(stat -c %s "$work/big.pwx")" "$empty" "${peaks[@]}" <<'PY'
import statistics, sys
w, h, size, empty = (int(v) for v in sys.argv[1:5])
peaks = [int(v) / 1024 for v in sys.argv[5:]]
pictures = 3 * w * h * 3 / 2**20  # decoded at 24 bits per pixel
bound = pictures + 64
print("cover file %.0f MB, three %d x %d pictures (%.0f MB decoded)" % (size / 2**20, w, h, pictures))
print("peak RSS of --dump: %.1f / %.1f / %.1f MB (min / median / max of %d runs)"
      % (min(peaks), statistics.median(peaks), max(peaks), len(peaks)))
print("bound (pictures + 64 MB): %.1f MB; ratio %.2f / %.2f / %.2f" % (bound, min(peaks) / bound,
      statistics.median(peaks) / bound, max(peaks) / bound))
print("without a file: %.1f MB" % (empty / 1024))
PY
