#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Runs a command beside a private print server on 127.0.0.1 with one PDF queue (cups-pdf), as the print
# tests do: the server runs in a mount namespace of its own with a private folder at /etc/cups, so the
# system's print configuration is never read or written. The command gets CUPS_SERVER and, in
# PW_BENCH_PRINTER, the queue's name; the server stops when it ends.
#   bench/print_queue.sh COMMAND [ARGS...]
# Example: bench/print_queue.sh env PW_BENCH_PROGRAM=build/src/platterwise build/bench/bench_print 5
# Needs root (the server's filters run as lp), cups and printer-driver-cups-pdf.
set -euo pipefail
work="$(mktemp -d)"
chmod 0755 "$work"
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{conf,spool,tmp,cache,state,log,out,pdfspool,etc-cups}
chmod 01777 "$work/tmp"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
server="127.0.0.1:$port"
cat > "$work/conf/cupsd.conf" <<CONF
Listen $server
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$work/conf/cups-files.conf" <<CONF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
User lp
Group lp
SystemGroup root
CONF
cp /etc/cups/cups-pdf.conf "$work/etc-cups/cups-pdf.conf" 2>/dev/null || : > "$work/etc-cups/cups-pdf.conf"
queue="pwbench$$"
printf 'Out %s\nAnonDirName %s\nSpool %s\nLog %s\n' "$work/out" "$work/out" "$work/pdfspool" "$work/log" \
  > "$work/etc-cups/cups-pdf-$queue.conf"
unshare --mount --propagation private sh -c 'mount --bind "$0" /etc/cups && exec /usr/sbin/cupsd -f -c "$1" -s "$2"' \
  "$work/etc-cups" "$work/conf/cupsd.conf" "$work/conf/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 100); do
  if lpstat -h "$server" -r 2>/dev/null | grep -q "is running"; then break; fi
  sleep 0.1
done
lpadmin -h "$server" -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
CUPS_SERVER="$server" PW_BENCH_PRINTER="$queue" HOME="$work" "$@"
