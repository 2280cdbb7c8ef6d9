// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QImage>

namespace pw {

// Reads a complete bitmap file held in memory: Windows headers (40, 52 and 56 bytes, V4, V5) and OS/2
// headers (1.x and 2.x); 1, 4 and 8 bits per pixel with a colour table of any size, run-length coded
// 8- and 4-bit pixels, 16 and 32 bits per pixel with bit-field masks of any widths, 24 bits per pixel;
// rows bottom-up or top-down.
//
// A file it cannot read exactly (another coding, masks that overlap or have gaps, a run past its row,
// data cut short) throws InvalidGraphic, and no picture is made. Nothing larger than the header's size
// allows is ever allocated, and a run-length picture is capped so that a tiny file cannot ask for
// gigabytes.
//
// Indexed pictures come back as Indexed8 (Mono for 1 bit) with their colour table; an index past the
// table shows black. 24-bit files come back as BGR888, their own byte order, so that a large picture
// loads as a copy; other true-colour files as RGB32, or ARGB32 when they carry an alpha mask.
//
// `done`, when given, hears every few megabytes which bytes of the pixels have been read and will not be
// read again, so that the caller can let go of a mapped file's pages behind the reader.
using BytesDone = std::function<void(const char* begin, const char* end)>;
QImage readBmp(const char* data, qint64 size, const BytesDone& done = {});

} // namespace pw
