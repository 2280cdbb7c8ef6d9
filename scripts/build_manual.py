#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
"""Turns the user manual from Markdown into one HTML page: build_manual.py SOURCE.md OUTPUT.html"""
import sys
from pathlib import Path

import markdown

TEMPLATE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<link rel="stylesheet" href="manual.css">
</head>
<body>
<nav class="toc">
<h2>Contents</h2>
{toc}
</nav>
<main>
{body}
</main>
</body>
</html>
"""


def main() -> int:
    source, output = Path(sys.argv[1]), Path(sys.argv[2])
    text = source.read_text(encoding="utf-8")
    md = markdown.Markdown(extensions=["extra", "toc", "sane_lists"],
                           extension_configs={"toc": {"toc_depth": "2-3"}})
    body = md.convert(text)
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "Manual")
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(TEMPLATE.format(title=title, toc=md.toc, body=body), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
