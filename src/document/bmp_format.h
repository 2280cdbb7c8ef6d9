// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QtGlobal>
#include <cstdint>

// The sizes and codes of the bitmap file format that its reader and its writer share.
namespace pw::bmp {

constexpr qint64 FileHeaderSize = 14;
constexpr qint64 CoreHeaderSize = 12;
constexpr qint64 InfoHeaderSize = 40;
constexpr qint64 V4HeaderSize = 108;
constexpr qint64 V5HeaderSize = 124;

// How the pixel rows are coded.
enum Coding : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

} // namespace pw::bmp
