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
echo "desktop entry, AppStream metadata and MIME package are valid"
