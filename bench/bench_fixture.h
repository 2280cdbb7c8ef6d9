// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// What the cover file benchmarks share: a photo-like cover, the places of its pixels in the file, and
// timing of a path beside its bound.
#pragma once

#include "base/byte_io.h"
#include "document/cover_document.h"
#include "document/cover_format.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <QBuffer>
#include <QImage>
#include <vector>

namespace bench {

// Smooth gradients with a little noise, so deflate has realistic work.
inline QImage photo(int width, int height, int seed) {
    QImage img(width, height, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < height; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x / 16 + seed * 40 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y / 12 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 24 + noise) & 0xFF);
        }
    }
    return img;
}

inline pw::CoverDocument photoCover(int width, int height) {
    pw::CoverDocument doc;
    for (pw::Side s : pw::AllSides) {
        doc.picture(s).image = photo(width, height, int(s));
        doc.picture(s).pictureSource = QStringLiteral("x");
    }
    return doc;
}

inline QByteArray coverBytes(const pw::CoverDocument& doc) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pw::writeCoverData(doc, buf);
    return bytes;
}

// Where each picture's pixel rows lie in a version "0.8" cover file.
struct PixelSpan {
    qint64 offset;
    qint64 size;
};

inline std::vector<PixelSpan> pixelSpans(const QByteArray& file) {
    const char* d = file.constData();
    qint64 at = 892;
    at += 4 + pw::getI32(d + at); // note
    at += 4 + pw::getI32(d + at); // tracks
    std::vector<PixelSpan> spans;
    for (int k = 0; k < 3; ++k) {
        const qint64 n = pw::getI32(d + at + 4);
        const qint64 bmp = at + 8;
        if (n > 0) {
            const qint64 pixels = pw::getU32(d + bmp + 10);
            spans.push_back({bmp + pixels, n - pixels});
        }
        at = bmp + n + 4;
    }
    return spans;
}

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
    double min, median, max;
};

inline Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), median, v.back()};
}

} // namespace bench
