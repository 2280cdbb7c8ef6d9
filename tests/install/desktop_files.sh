#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# The desktop entry and the AppStream metadata pass their freedesktop.org validators.
set -euo pipefail
resources="$1"
desktop-file-validate "$resources/org.platterwise.Platterwise.desktop"
# Not even a pedantic note: anything the pedantic validator says fails.
appstream_out=$(appstreamcli validate --pedantic --no-net "$resources/org.platterwise.platterwise.metainfo.xml" 2>&1) || {
  echo "$appstream_out"; exit 1; }
if grep -E '^[EWIP]:' <<<"$appstream_out"; then echo "AppStream metadata has notes"; exit 1; fi
xmllint_out=$(python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$resources/org.platterwise.Platterwise.xml" 2>&1) || { echo "MIME package: $xmllint_out"; exit 1; }
# A compressed cover is a cabinet too: its magic must outrank the generic cabinet's, or a reader that
# breaks ties by order (Qt's, some file managers') names a nameless compressed cover a plain cabinet.
if [ -f /usr/share/mime/packages/freedesktop.org.xml ]; then
  python3 - "$resources/org.platterwise.Platterwise.xml" /usr/share/mime/packages/freedesktop.org.xml <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
def priority(path, mime):
    for t in ET.parse(path).getroot().iter(ns + "mime-type"):
        if t.get("type") == mime:
            return max(int(m.get("priority", "50")) for m in t.iter(ns + "magic"))
    return None
ours = priority(sys.argv[1], "application/x-platterwise-cover-compressed")
cabinet = priority(sys.argv[2], "application/vnd.ms-cab-compressed")
if cabinet is not None and not ours > cabinet:
    sys.exit(f"compressed cover magic priority {ours} does not outrank the cabinet's {cabinet}")
PY
fi
echo "desktop entry, AppStream metadata and MIME package are valid"
