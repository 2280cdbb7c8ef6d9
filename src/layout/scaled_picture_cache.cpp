#include "layout/scaled_picture_cache.h"

#include <algorithm>
#include <atomic>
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

[[noreturn]] void cannotHold(const QImage& picture) {
    throw PictureTooLarge(picture.size());
}

// The rows of a picture with red, green and blue at fixed byte offsets: its own scan lines where its
// format has them, otherwise a strip of a few rows at a time converted to 32-bit. So a picture of any
// format is read with no more than its own size plus a strip for each band.
class RowSource {
public:
    explicit RowSource(const QImage& src) : m_src(src) {
        m_direct = directLayout(src.format(), m_layout);
        if (!m_direct) {
            directLayout(QImage::Format_RGB32, m_layout);
            constexpr qint64 StripBytes = 4 << 20;
            m_stripRows = int(std::clamp<qint64>(StripBytes / (qint64(src.width()) * 4), 1, src.height()));
        }
    }
    const Layout& layout() const { return m_layout; }

    // Rows are asked for in order from the top. Returns nullptr when a strip cannot be allocated.
    const uchar* row(int y) {
        if (m_direct) {
            return m_src.constScanLine(y);
        }
        if (m_strip.isNull() || y < m_first || y >= m_first + m_strip.height()) {
            m_strip = {};
            m_first = y;
            m_strip = m_src.copy(0, y, m_src.width(), std::min(m_stripRows, m_src.height() - y))
                          .convertToFormat(QImage::Format_RGB32);
            if (m_strip.isNull()) {
                return nullptr;
            }
        }
        return m_strip.constScanLine(y - m_first);
    }

private:
    const QImage& m_src;
    Layout m_layout{};
    bool m_direct = false;
    int m_stripRows = 1;
    int m_first = 0;
    QImage m_strip;
};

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
// then kx columns across. Clears `held` when a strip of rows cannot be allocated.
void reduceRows(const QImage& src, int kx, int ky, uchar* outBits, qsizetype outStride, int w, int y0, int y1,
                std::atomic<bool>& held) {
    RowSource rows(src);
    const Layout& l = rows.layout();
    const std::size_t used = std::size_t(w) * kx * l.step;
    std::vector<quint32> sums(used);
    const quint32 n = quint32(kx) * quint32(ky);
    for (int y = y0; y < y1; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < ky; ++j) {
            const uchar* line = rows.row(y * ky + j);
            if (!line) {
                held = false;
                return;
            }
            addRow(sums.data(), line, used);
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
QImage boxReduce(const QImage& src, int kx, int ky) {
    const int w = src.width() / kx;
    const int h = src.height() / ky;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull()) {
        cannotHold(src);
    }
    std::atomic<bool> held{true};
    uchar* bits = out.bits(); // taken once: scanLine() from several threads would race on the image
    const qsizetype stride = out.bytesPerLine();
    constexpr qint64 PixelsPerBand = 1'000'000;
    const qint64 sourcePixels = qint64(src.width()) * src.height();
    const int bands = int(std::clamp<qint64>(
        std::min<qint64>(std::thread::hardware_concurrency(), sourcePixels / PixelsPerBand), 1,
        std::max(1, std::min(4, h))));
    std::vector<std::jthread> helpers;
    for (int band = 1; band < bands; ++band) {
        helpers.emplace_back(reduceRows, std::cref(src), kx, ky, bits, stride, w, h * band / bands,
                             h * (band + 1) / bands, std::ref(held));
    }
    reduceRows(src, kx, ky, bits, stride, w, 0, h / bands, held);
    helpers.clear(); // joins the other bands
    if (!held) {
        cannotHold(src);
    }
    return out;
}

// A conversion or scaling whose result could not be allocated is refused, not passed on as nothing.
QImage allocated(QImage image, const QImage& source) {
    if (image.isNull()) {
        cannotHold(source);
    }
    return image;
}

} // namespace

PictureTooLarge::PictureTooLarge(QSize size)
    : Error(QStringLiteral("The picture of %1 × %2 pixels is too large to be held in memory.")
                .arg(size.width())
                .arg(size.height()),
            "EOutOfMemory") {}

QImage resamplePicture(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) {
        return {};
    }
    // Reduce to no less than twice the target straight from the picture's rows, then let the smooth
    // scaler do the rest on 32-bit pixels.
    const int kx = std::max(1, source.width() / (2 * size.width()));
    const int ky = std::max(1, source.height() / (2 * size.height()));
    QImage work;
    if (kx > 1 || ky > 1) {
        work = boxReduce(source, kx, ky);
    } else {
        work = allocated(source.convertToFormat(QImage::Format_RGB32), source);
    }
    if (work.size() != size) {
        work = allocated(work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), source);
    }
    if (work.format() != QImage::Format_RGB32) {
        work = allocated(work.convertToFormat(QImage::Format_RGB32), source);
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
