#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
"""check_manual.py MANUAL_DIR: index.html exists, every picture and page it links exists, every picture
is a PNG that opens, and every view of the preview that the build took a picture of (images/preview-*.png,
one per view the window has) is shown in the manual."""
import sys
from html.parser import HTMLParser
from pathlib import Path
from urllib.parse import urlparse


class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.images, self.links, self.ids = [], [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "img":
            self.images.append(a.get("src", ""))
        elif tag in ("a", "link") and a.get("href"):
            self.links.append(a["href"])


def main() -> int:
    folder = Path(sys.argv[1])
    index = folder / "index.html"
    if not index.is_file():
        print(f"no manual at {index}")
        return 1
    parser = Links()
    parser.feed(index.read_text(encoding="utf-8"))
    faults = []
    if len(parser.images) < 4:
        faults.append(f"only {len(parser.images)} pictures")
    for src in parser.images:
        path = folder / src
        if not path.is_file() or path.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n" or path.stat().st_size < 2000:
            faults.append(f"picture {src} missing or not a PNG screenshot")
    shown = {Path(src).name for src in parser.images}
    for view in sorted((folder / "images").glob("preview-*.png")):
        if view.name not in shown:
            faults.append(f"the manual does not show the view in images/{view.name}")
    if not any(name.startswith("preview-") for name in shown):
        faults.append("the manual shows no view of the preview")
    for href in parser.links:
        url = urlparse(href)
        if url.scheme:
            continue
        if url.path and not (folder / url.path).is_file():
            faults.append(f"link {href} leads nowhere")
        if url.fragment and not url.path and url.fragment not in parser.ids:
            faults.append(f"link {href} names no heading")
    for fault in faults:
        print(fault)
    print(f"{len(parser.images)} pictures, {len(parser.links)} links checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
