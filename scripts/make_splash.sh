#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Draws the splash picture (resources/splash.bmp): 360 x 80, 8 bits per pixel with a 256-colour table.
# Needs ImageMagick and the DejaVu fonts; the picture is kept in the repository, so a build needs neither.
set -euo pipefail
cd "$(dirname "$0")/.."
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
small=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
convert -size 360x80 gradient:'#0b1f4a'-'#2f6db5' -rotate 0 \
  -fill '#d9dde3' -stroke '#8a93a0' -strokewidth 1 -draw 'circle 44,40 44,6' \
  -fill '#b8c7dc' -stroke none -draw 'circle 44,40 44,16' \
  -fill '#e8ecf2' -draw 'circle 44,40 44,27' \
  -fill '#0b1f4a' -draw 'circle 44,40 44,34' \
  -fill '#ffffff' -font "$font" -pointsize 30 -annotate +92+42 'Platterwise' \
  -fill '#c9d8ef' -font "$small" -pointsize 12 -annotate +94+64 'covers for your discs' \
  -type Palette -colors 256 -compress None BMP3:resources/splash.bmp
