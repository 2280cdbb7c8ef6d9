#include "layout/scaled_picture_cache.h"

#include <algorithm>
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
// format is read with no more than its own size plus one strip.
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

    // Rows are asked for in order from the top.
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
                cannotHold(m_src);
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

// Averages kx × ky blocks into one pixel each; the last partial blocks are dropped.
QImage boxReduce(const QImage& src, int kx, int ky) {
    RowSource rows(src);
    const Layout& l = rows.layout();
    const int w = src.width() / kx;
    const int h = src.height() / ky;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull()) {
        cannotHold(src);
    }
    std::vector<quint32> acc(std::size_t(w) * 3);
    const quint32 n = quint32(kx) * quint32(ky);
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0u);
        for (int j = 0; j < ky; ++j) {
            const uchar* line = rows.row(y * ky + j);
            for (int x = 0; x < w; ++x) {
                const uchar* p = line + std::size_t(x) * kx * l.step;
                quint32 r = 0, g = 0, b = 0;
                for (int i = 0; i < kx; ++i, p += l.step) {
                    r += p[l.r];
                    g += p[l.g];
                    b += p[l.b];
                }
                acc[std::size_t(x) * 3] += r;
                acc[std::size_t(x) * 3 + 1] += g;
                acc[std::size_t(x) * 3 + 2] += b;
            }
        }
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            d[x] = qRgb(int(acc[std::size_t(x) * 3] / n), int(acc[std::size_t(x) * 3 + 1] / n),
                        int(acc[std::size_t(x) * 3 + 2] / n));
        }
    }
    return out;
}

// A conversion or scaling whose result could not be allocated is refused, not passed on as nothing.
QImage held(QImage image, const QImage& source) {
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
        work = held(source.convertToFormat(QImage::Format_RGB32), source);
    }
    if (work.size() != size) {
        work = held(work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), source);
    }
    if (work.format() != QImage::Format_RGB32) {
        work = held(work.convertToFormat(QImage::Format_RGB32), source);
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
