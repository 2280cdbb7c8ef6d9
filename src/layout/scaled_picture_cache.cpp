#include "layout/scaled_picture_cache.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace pw {

namespace {

// Byte offsets of red, green and blue in one pixel, and the pixel's size, for the formats read directly.
struct Layout {
    int r, g, b, step;
};

bool directLayout(QImage::Format f, Layout& l) {
    switch (f) {
    case QImage::Format_RGB888:
        l = {0, 1, 2, 3};
        return true;
    case QImage::Format_BGR888:
        l = {2, 1, 0, 3};
        return true;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            l = {2, 1, 0, 4};
        } else {
            l = {1, 2, 3, 4};
        }
        return true;
    default:
        return false;
    }
}

// Adds a row's bytes to the column sums; sixteen at a time, so the compiler turns it into vector adds.
void addRow(quint32* __restrict sums, const uchar* __restrict line, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        for (std::size_t k = 0; k < 16; ++k) {
            sums[i + k] += line[i + k];
        }
    }
    for (; i < n; ++i) {
        sums[i] += line[i];
    }
}

// Averages kx × ky blocks into one pixel each for the output rows [y0, y1); the last partial blocks
// are dropped. The ky source rows of an output row are first summed byte by byte down the columns,
// then kx columns across.
void reduceRows(const QImage& src, const Layout& l, int kx, int ky, uchar* outBits, qsizetype outStride,
                int w, int y0, int y1) {
    const std::size_t used = std::size_t(w) * kx * l.step;
    std::vector<quint32> sums(used);
    const quint32 n = quint32(kx) * quint32(ky);
    for (int y = y0; y < y1; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < ky; ++j) {
            addRow(sums.data(), src.constScanLine(y * ky + j), used);
        }
        auto* d = reinterpret_cast<QRgb*>(outBits + outStride * y);
        const quint32* p = sums.data();
        for (int x = 0; x < w; ++x) {
            quint32 r = 0, g = 0, b = 0;
            for (int i = 0; i < kx; ++i, p += l.step) {
                r += p[l.r];
                g += p[l.g];
                b += p[l.b];
            }
            d[x] = qRgb(int(r / n), int(g / n), int(b / n));
        }
    }
}

// A large picture is reduced in bands, one per core (up to four): the first refresh after a cover
// is opened resamples all three pictures, and each band reads a separate stretch of memory.
QImage boxReduce(const QImage& src, const Layout& l, int kx, int ky) {
    const int w = src.width() / kx;
    const int h = src.height() / ky;
    QImage out(w, h, QImage::Format_RGB32);
    uchar* bits = out.bits(); // taken once: scanLine() from several threads would race on the image
    const qsizetype stride = out.bytesPerLine();
    constexpr qint64 PixelsPerBand = 1'000'000;
    const qint64 sourcePixels = qint64(src.width()) * src.height();
    const int bands = int(std::clamp<qint64>(
        std::min<qint64>(std::thread::hardware_concurrency(), sourcePixels / PixelsPerBand), 1,
        std::max(1, std::min(4, h))));
    std::vector<std::jthread> helpers;
    for (int band = 1; band < bands; ++band) {
        helpers.emplace_back(reduceRows, std::cref(src), std::cref(l), kx, ky, bits, stride, w,
                             h * band / bands, h * (band + 1) / bands);
    }
    reduceRows(src, l, kx, ky, bits, stride, w, 0, h / bands);
    helpers.clear(); // joins the other bands
    return out;
}

} // namespace

QImage resamplePicture(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) {
        return {};
    }
    QImage work = source;
    Layout l{};
    if (!directLayout(work.format(), l)) {
        work = work.convertToFormat(QImage::Format_RGB32);
        directLayout(work.format(), l);
    }
    // Reduce to no less than twice the target, then let the smooth scaler do the rest on 32-bit pixels.
    const int kx = std::max(1, work.width() / (2 * size.width()));
    const int ky = std::max(1, work.height() / (2 * size.height()));
    if (kx > 1 || ky > 1) {
        work = boxReduce(work, l, kx, ky);
    } else if (work.format() != QImage::Format_RGB32) {
        work = work.convertToFormat(QImage::Format_RGB32);
    }
    if (work.size() != size) {
        work = work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (work.format() != QImage::Format_RGB32) {
        work = work.convertToFormat(QImage::Format_RGB32);
    }
    return work;
}

QImage ScaledPictureCache::scaled(const QImage& source, QSize size) {
    const qint64 key = source.cacheKey();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key && it->size == size) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().image;
        }
    }
    QImage result = resamplePicture(source, size);
    if (qint64(size.width()) * size.height() <= m_maxPixels && m_capacity > 0) {
        m_entries.push_front({key, size, result});
        while (int(m_entries.size()) > m_capacity) {
            m_entries.pop_back();
        }
    }
    return result;
}

} // namespace pw
