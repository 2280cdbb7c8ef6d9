// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/bmp_reader.h"

#include <QImage>
#include <QIODevice>

namespace pw {

// Complete Windows bitmap files (file header, info header, colour table, pixels), the form in which
// cover files keep their pictures.
//
// Writing keeps the picture's pixel format where a bitmap file can hold it: 1-bit for mono, 4- or
// 8-bit with the colour table for indexed pictures, 32-bit for pictures with alpha, 24-bit for every
// other one (a decoded JPEG included).
qint64 bmpFileSize(const QImage& image);
// Streams the file row by row, so no second copy of a large picture is made. Throws FileError when
// the device refuses a write.
void writeBmp(const QImage& image, QIODevice& out);

} // namespace pw
