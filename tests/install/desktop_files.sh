#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their freedesktop.org validators.
set -euo pipefail
resources="$1"
desktop-file-validate "$resources/org.platterwise.Platterwise.desktop"
appstreamcli validate --no-net "$resources/org.platterwise.Platterwise.metainfo.xml"
xmllint_out=$(python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$resources/org.platterwise.Platterwise.xml" 2>&1) || { echo "MIME package: $xmllint_out"; exit 1; }
echo "desktop entry, AppStream metadata and MIME package are valid"
