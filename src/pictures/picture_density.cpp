// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_density.h"

#include <cmath>
#include <cstdint>

namespace pw {

namespace {

namespace density {

// Reads a picture file's horizontal density from its header bytes. pictureDensityDpi picks a
// parser by the file's signature, and each parser walks its format's structures through Bytes, so
// a read past the end gives nothing rather than a value. JPEG hands its EXIF block to the TIFF
// parser. Every result passes through positive, which drops zero, negative and huge values and
// snaps near-whole dpi.
constexpr double InchesPerMetre = 0.0254;

// Bounds-checked reads in either byte order; a read past the end gives nothing.
struct Bytes {
    const QByteArray& data;
    qsizetype base = 0; // where offsets count from
    bool bigEndian = true;

    std::optional<std::uint32_t> get(qsizetype offset, int size) const {
        const qsizetype at = base + offset;
        if (offset < 0 || at < 0 || at + size > data.size()) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = std::uint8_t(data[at + (bigEndian ? i : size - 1 - i)]);
            v = (v << 8) | byte;
        }
        return v;
    }
};

// A density in dots per metre stands for a whole number of dots per inch, within its rounding.
std::optional<double> positive(double dpi) {
    if (dpi > 0 && dpi < 1e6) {
        const double whole = std::round(dpi);
        // 2834 dots per metre gives 71.98 dpi, within 0.05 of 72, so 72; 2835 gives 72.009, also
        // 72.
        return std::abs(dpi - whole) < 0.05 ? whole : dpi;
    }
    return std::nullopt;
}

std::optional<double> fromPng(const QByteArray& file) {
    const Bytes b{file};
    // Chunks start after the 8-byte signature; each is length, type, data and a 4-byte CRC, hence
    // the step of 12 plus length. Meeting IDAT or IEND ends the search.
    qsizetype at = 8;
    while (true) {
        const auto length = b.get(at, 4);
        const auto type = b.get(at + 4, 4);
        if (!length || !type || *type == 0x49444154 /* IDAT */ || *type == 0x49454E44 /* IEND */) {
            return std::nullopt;
        }
        if (*type == 0x70485973 /* pHYs */ && *length >= 9) {
            const auto x = b.get(at + 8, 4);
            const auto unit = b.get(at + 16, 1);
            // Unit 1 is the metre; unit 0 marks only an aspect ratio, which gives nothing.
            if (!x || !unit || *unit != 1) {
                return std::nullopt;
            }
            return positive(*x * InchesPerMetre);
        }
        at += 12 + qsizetype(*length);
    }
}

// XResolution (a rational) with ResolutionUnit (2 inch, the default; 3 centimetre) of a TIFF
// structure's first directory, as TIFF files and JPEG EXIF blocks hold it.
std::optional<double> fromTiff(const QByteArray& file, qsizetype start) {
    Bytes b{file, start};
    const auto order = b.get(0, 2);
    if (!order || (*order != 0x4D4D && *order != 0x4949)) {
        return std::nullopt;
    }
    b.bigEndian = *order == 0x4D4D;
    const auto ifd = b.get(4, 4);
    // The directory begins with a 2-byte entry count; each 12-byte entry holds its tag at 0 and
    // its value or offset at 8.
    const auto count = ifd ? b.get(*ifd, 2) : std::nullopt;
    if (!count) {
        return std::nullopt;
    }
    std::optional<double> resolution;
    int unit = 2;
    for (std::uint32_t i = 0; i < *count && i < 1000; ++i) {
        const qsizetype entry = qsizetype(*ifd) + 2 + 12 * qsizetype(i);
        const auto tag = b.get(entry, 2);
        if (!tag) {
            return std::nullopt;
        }
        if (*tag == 0x011A) {
            const auto where = b.get(entry + 8, 4);
            // XResolution's value is an offset, from the TIFF header's start, to a 4-byte
            // numerator and a 4-byte denominator.
            const auto num = where ? b.get(*where, 4) : std::nullopt;
            const auto den = where ? b.get(*where + 4, 4) : std::nullopt;
            if (num && den && *den != 0) {
                resolution = double(*num) / double(*den);
            }
        } else if (*tag == 0x0128) {
            if (const auto u = b.get(entry + 8, 2)) {
                unit = int(*u);
            }
        }
    }
    // Unit 1 has no absolute unit, so nothing; centimetre values are multiplied by 2.54, so 118.11
    // per cm gives 300 dpi.
    if (!resolution || unit == 1) {
        return std::nullopt;
    }
    return positive(unit == 3 ? *resolution * 2.54 : *resolution);
}

std::optional<double> fromJpeg(const QByteArray& file) {
    const Bytes b{file};
    std::optional<double> exif;
    qsizetype at = 2;
    while (true) {
        const auto marker = b.get(at, 2);
        const auto length = b.get(at + 2, 2);
        // A segment's length counts itself but not the marker, hence the step of 2 plus length;
        // start of scan ends the walk with whatever EXIF gave.
        if (!marker || !length || (*marker & 0xFF00) != 0xFF00 || *marker == 0xFFDA /* scan data */) {
            return exif;
        }
        const qsizetype body = at + 4;
        if (*marker == 0xFFE0 && file.mid(body, 5) == QByteArray("JFIF\0", 5)) {
            const auto unit = b.get(body + 7, 1);
            const auto x = b.get(body + 8, 2);
            if (unit && x && (*unit == 1 || *unit == 2)) {
                // A JFIF density is returned at once; EXIF serves only as the fallback, and only
                // the first EXIF block is read.
                return positive(*unit == 1 ? double(*x) : *x * 2.54);
            }
        } else if (*marker == 0xFFE1 && file.mid(body, 6) == QByteArray("Exif\0\0", 6) && !exif) {
            exif = fromTiff(file, body + 6);
        }
        at += 2 + qsizetype(*length);
    }
}

std::optional<double> fromBitmap(const QByteArray& file) {
    const Bytes b{file, 0, false};
    const auto headerSize = b.get(14, 4);
    const auto x = b.get(38, 4);
    if (!headerSize || *headerSize < 40 || !x) {
        return std::nullopt;
    }
    // The field at byte 38 is little-endian and signed, so a negative density fails positive.
    return positive(std::int32_t(*x) * InchesPerMetre);
}

} // namespace density

} // namespace

std::optional<double> pictureDensityDpi(const QByteArray& file) {
    using namespace density;
    if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        return fromPng(file);
    }
    if (file.startsWith("\xFF\xD8")) {
        return fromJpeg(file);
    }
    if (file.startsWith(QByteArray("II*\0", 4)) || file.startsWith(QByteArray("MM\0*", 4))) {
        return fromTiff(file, 0);
    }
    if (file.startsWith("BM")) {
        return fromBitmap(file);
    }
    return std::nullopt;
}

} // namespace pw
