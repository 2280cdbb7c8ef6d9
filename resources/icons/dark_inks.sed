# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# The command icons for dark colours: each dark ink of the drawings becomes a light one of the same
# hue, so that outlines and strokes read on a dark window as they do on a light one. Fills that read
# on both stay.
s/#2f3542/#dfe4ea/gI
s/#576574/#c8d6e5/gI
s/#57606f/#c8d6e5/gI
s/#1b4f82/#8fc1ff/gI
s/#8a6d1f/#ffd56b/gI
s/#8a4b12/#ffb26b/gI
s/#0a7d5f/#1dd1a1/gI
