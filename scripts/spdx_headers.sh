#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
#
# The licence header of every source, CMake and script file: an SPDX licence identifier and a copyright
# line at the top (after a "#!" line). Adds the header where it is missing; running it again changes
# nothing.
#   scripts/spdx_headers.sh          add the missing headers
#   scripts/spdx_headers.sh --check  list the files without one and fail if there are any
set -euo pipefail
cd "$(dirname "$0")/.."

licence="SPDX-License-Identifier: GPL-3.0-or-later"
copyright="SPDX-FileCopyrightText: 2026 The Platterwise developers"
check=0
[ "${1:-}" = --check ] && check=1

# The files that carry a header: C and C++ sources, CMake files, shell and Python scripts.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o -type f -print |
      sed 's|^\./||'
  fi
}
comment_of() {
  case "$1" in
    *.cpp | *.h | *.c) echo "//" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) echo "#" ;;
    run | check | package | .ci/run) echo "#" ;;
    *) echo "" ;;
  esac
}

missing=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  mark=$(comment_of "$file")
  [ -n "$mark" ] || continue
  if head -n 5 "$file" | grep -qF "$licence"; then
    continue
  fi
  missing+=("$file")
  [ "$check" = 1 ] && continue
  tmp=$(mktemp)
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; printf '%s %s\n%s %s\n' "$mark" "$licence" "$mark" "$copyright"; tail -n +2 "$file"; } >"$tmp"
  else
    { printf '%s %s\n%s %s\n' "$mark" "$licence" "$mark" "$copyright"; cat "$file"; } >"$tmp"
  fi
  # Keep the file's own mode (scripts stay executable).
  cat "$tmp" >"$file"
  rm -f "$tmp"
done < <(list_files | sort)

if [ "$check" = 1 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    printf 'no SPDX licence header: %s\n' "${missing[@]}"
    exit 1
  fi
  echo "every source, CMake and script file has its SPDX licence header"
elif [ ${#missing[@]} -gt 0 ]; then
  echo "added the licence header to ${#missing[@]} files"
fi
