// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QByteArray>

namespace pw {

// The resolution a picture file says it has, in dots per inch across: a PNG's pHYs chunk (in dots
// per metre), a JPEG's JFIF density or else its EXIF resolution, a TIFF's resolution tags, a bitmap's
// pixels per metre. Nothing when the file names none (a unit-less aspect ratio, a zero, a format
// without one) or the bytes are cut short.
std::optional<double> pictureDensityDpi(const QByteArray& file);

} // namespace pw
