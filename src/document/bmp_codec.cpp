#include "document/bmp_codec.h"

#include "base/byte_io.h"
#include "base/error.h"
#include "document/file_errors.h"

#include <bit>
#include <QList>
#include <vector>

namespace pw {

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr qint64 InfoHeaderSize = 40;
constexpr qint64 V4HeaderSize = 108;
constexpr std::uint32_t BitFields = 3;

struct BmpPlan {
    QImage image; // the picture in the form its rows are written from
    int bitsPerPixel = 24;
    QList<QRgb> palette;
    qint64 stride = 0;

    // Alpha needs the larger header: only it can say which bits hold alpha.
    qint64 infoSize() const { return bitsPerPixel == 32 ? V4HeaderSize : InfoHeaderSize; }
    qint64 paletteBytes() const { return qint64(palette.size()) * 4; }
    qint64 pixelOffset() const { return FileHeaderSize + infoSize() + paletteBytes(); }
    qint64 fileSize() const { return pixelOffset() + stride * image.height(); }
};

QList<QRgb> greyPalette() {
    QList<QRgb> p;
    for (int i = 0; i < 256; ++i) {
        p << qRgb(i, i, i);
    }
    return p;
}

BmpPlan planFor(const QImage& src) {
    BmpPlan plan;
    plan.image = src;
    switch (src.format()) {
    case QImage::Format_MonoLSB:
        plan.image = src.convertToFormat(QImage::Format_Mono);
        [[fallthrough]];
    case QImage::Format_Mono:
        plan.bitsPerPixel = 1;
        plan.palette = plan.image.colorTable();
        if (plan.palette.size() != 2) {
            plan.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        }
        break;
    case QImage::Format_Indexed8:
        plan.palette = src.colorTable().mid(0, 256);
        if (plan.palette.isEmpty()) {
            plan.palette = greyPalette();
        }
        plan.bitsPerPixel = plan.palette.size() <= 16 ? 4 : 8;
        break;
    case QImage::Format_Grayscale8:
        plan.bitsPerPixel = 8;
        plan.palette = greyPalette();
        break;
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        plan.bitsPerPixel = src.hasAlphaChannel() ? 32 : 24;
        break;
    default:
        plan.bitsPerPixel = src.hasAlphaChannel() ? 32 : 24;
        plan.image =
            src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    plan.stride = ((qint64(src.width()) * plan.bitsPerPixel + 31) / 32) * 4;
    return plan;
}

void writeAll(QIODevice& out, const char* data, qint64 n) {
    if (out.write(data, n) != n) {
        throw FileError(QStringLiteral("Stream write error"));
    }
}

// Between RGB and the file's BGR byte order; the restrict pointers let the compiler vectorise it.
void swapRedBlue(uchar* __restrict out, const uchar* __restrict in, int w) {
    for (int x = 0; x < w; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

void fillRow(const BmpPlan& plan, int y, char* row) {
    const QImage& img = plan.image;
    const uchar* line = img.constScanLine(y);
    const int w = img.width();
    switch (plan.bitsPerPixel) {
    case 1:
        std::memcpy(row, line, size_t((w + 7) / 8));
        break;
    case 4:
        for (int x = 0; x < w; ++x) {
            const uchar v = line[x] & 0x0F;
            row[x / 2] = char((x % 2) ? (uchar(row[x / 2]) | v) : (v << 4));
        }
        break;
    case 8:
        std::memcpy(row, line, size_t(w));
        break;
    case 24:
        if (img.format() == QImage::Format_BGR888) {
            std::memcpy(row, line, size_t(w) * 3);
        } else if (img.format() == QImage::Format_RGB888) {
            swapRedBlue(reinterpret_cast<uchar*>(row), line, w);
        } else {
            const auto* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = char(qBlue(px[x]));
                row[3 * x + 1] = char(qGreen(px[x]));
                row[3 * x + 2] = char(qRed(px[x]));
            }
        }
        break;
    default: {
        const auto* px = reinterpret_cast<const QRgb*>(line);
        for (int x = 0; x < w; ++x) {
            putU32(row + 4 * x, px[x]); // ARGB32 is B, G, R, A in memory order, as the file wants
        }
        break;
    }
    }
}

} // namespace

qint64 bmpFileSize(const QImage& image) {
    return image.isNull() ? 0 : planFor(image).fileSize();
}

void writeBmp(const QImage& src, QIODevice& out) {
    const BmpPlan plan = planFor(src);
    QByteArray head(plan.pixelOffset(), '\0');
    char* h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    putU32(h + 2, std::uint32_t(plan.fileSize()));
    putU32(h + 10, std::uint32_t(plan.pixelOffset()));
    char* info = h + FileHeaderSize;
    putU32(info, std::uint32_t(plan.infoSize()));
    putU32(info + 4, std::uint32_t(plan.image.width()));
    putU32(info + 8, std::uint32_t(plan.image.height()));
    putU16(info + 12, 1);
    putU16(info + 14, std::uint16_t(plan.bitsPerPixel));
    putU32(info + 20, std::uint32_t(plan.stride * plan.image.height()));
    putU32(info + 32, std::uint32_t(plan.palette.size()));
    if (plan.bitsPerPixel == 32) {
        putU32(info + 16, BitFields);
        putU32(info + 40, 0x00FF0000);
        putU32(info + 44, 0x0000FF00);
        putU32(info + 48, 0x000000FF);
        putU32(info + 52, 0xFF000000);
        putU32(info + 56, 0x73524742); // sRGB
    }
    char* pal = info + plan.infoSize();
    for (qsizetype i = 0; i < plan.palette.size(); ++i) {
        putU32(pal + 4 * i, plan.palette[i] & 0x00FFFFFF);
    }
    writeAll(out, head.constData(), head.size());

    // Bottom-up, as Windows keeps its bitmaps; rows go out in chunks of about 1 MB, large enough to
    // pass the device's own buffer without another copy.
    const qint64 rowsPerChunk = std::max<qint64>(1, (qint64(1) << 20) / std::max<qint64>(plan.stride, 1));
    QByteArray chunk(plan.stride * std::min<qint64>(rowsPerChunk, plan.image.height()), '\0');
    qint64 used = 0;
    for (int y = plan.image.height() - 1; y >= 0; --y) {
        char* row = chunk.data() + used;
        std::memset(row, 0, size_t(plan.stride));
        fillRow(plan, y, row);
        used += plan.stride;
        if (used == chunk.size() || y == 0) {
            writeAll(out, chunk.constData(), used);
            used = 0;
        }
    }
}

// ---- reading ----

namespace {

struct Header {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    qint64 infoSize = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
};

[[noreturn]] void invalid() {
    throw InvalidGraphic();
}

Header readHeader(const char* data, qint64 size) {
    if (size < FileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') {
        invalid();
    }
    Header hd;
    const char* info = data + FileHeaderSize;
    hd.infoSize = getU32(info);
    if (hd.infoSize == 12) {
        hd.width = getU16(info + 4);
        hd.height = getU16(info + 6);
        if (getU16(info + 8) != 1) {
            invalid();
        }
        hd.bitsPerPixel = getU16(info + 10);
        return hd;
    }
    if (hd.infoSize < InfoHeaderSize || hd.infoSize > 4096 || FileHeaderSize + hd.infoSize > size) {
        invalid();
    }
    hd.width = getI32(info + 4);
    hd.height = getI32(info + 8);
    if (getU16(info + 12) != 1) {
        invalid();
    }
    hd.bitsPerPixel = getU16(info + 14);
    hd.compression = getU32(info + 16);
    hd.colorsUsed = getU32(info + 32);
    if (hd.height < 0) {
        hd.topDown = true;
        hd.height = -hd.height;
    }
    if (hd.compression == 3) {
        // Bit-field masks: inside the larger headers, right after the plain 40-byte one otherwise.
        const qint64 at = FileHeaderSize + InfoHeaderSize;
        if (at + 12 > size) {
            invalid();
        }
        for (int i = 0; i < 3; ++i) {
            hd.masks[i] = getU32(data + at + 4 * i);
        }
        if (hd.infoSize >= 56) {
            hd.masks[3] = getU32(data + at + 12);
        }
    }
    return hd;
}

struct Channel {
    std::uint32_t mask;
    int shift;
    std::uint32_t max;
};

Channel channel(std::uint32_t mask) {
    if (mask == 0) {
        return {0, 0, 0};
    }
    const int shift = std::countr_zero(mask);
    return {mask, shift, mask >> shift};
}

int channelValue(const Channel& c, std::uint32_t px) {
    if (c.max == 0) {
        return 0;
    }
    return int(((px & c.mask) >> c.shift) * 255 / c.max);
}

// Gathers the rows read into one span of the file and hands it to `done` every few megabytes.
class RowsRead {
public:
    RowsRead(const BytesDone& done, const Header& hd, const char* pixels, qint64 stride)
        : m_done(done), m_hd(hd), m_pixels(pixels), m_stride(stride) {}

    // Image row `y` has been read; rows are read in order from the top.
    void after(int y) {
        if (!m_done) {
            return;
        }
        const char* row = m_pixels + m_stride * (m_hd.topDown ? y : m_hd.height - 1 - y);
        m_begin = m_begin ? std::min(m_begin, row) : row;
        m_end = std::max(m_end, row + m_stride);
        if (m_end - m_begin >= Step || y == m_hd.height - 1) {
            m_done(m_begin, m_end);
            m_begin = m_end = nullptr;
        }
    }

private:
    static constexpr qint64 Step = qint64(4) << 20;
    const BytesDone& m_done;
    const Header& m_hd;
    const char* m_pixels;
    qint64 m_stride;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
};

QImage decodeIndexed(const Header& hd, const char* pixels, qint64 stride, QList<QRgb> palette,
                     RowsRead& rowsRead) {
    const bool mono = hd.bitsPerPixel == 1;
    QImage img(int(hd.width), int(hd.height), mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (img.isNull()) {
        invalid();
    }
    int maxIndex = mono ? 1 : 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* src =
            reinterpret_cast<const uchar*>(pixels + stride * (hd.topDown ? y : hd.height - 1 - y));
        uchar* dst = img.scanLine(y);
        if (mono) {
            std::memcpy(dst, src, size_t((hd.width + 7) / 8));
        } else if (hd.bitsPerPixel == 4) {
            for (int x = 0; x < img.width(); ++x) {
                dst[x] = (x % 2) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                maxIndex = std::max(maxIndex, int(dst[x]));
            }
        } else {
            std::memcpy(dst, src, size_t(hd.width));
            for (int x = 0; x < img.width(); ++x) {
                maxIndex = std::max(maxIndex, int(dst[x]));
            }
        }
        rowsRead.after(y);
    }
    // An index past the stored colours draws black rather than reading outside the table.
    while (palette.size() <= maxIndex) {
        palette << qRgb(0, 0, 0);
    }
    img.setColorTable(palette);
    return img;
}

QImage decodeTrueColor(const Header& hd, const char* pixels, qint64 stride, RowsRead& rowsRead) {
    const bool packed24 = hd.bitsPerPixel == 24;
    const bool alpha = hd.masks[3] != 0;
    // 24-bit rows are kept in the file's own byte order: loading a large picture is then a copy.
    QImage img(int(hd.width), int(hd.height),
               packed24 ? QImage::Format_BGR888 : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    if (img.isNull()) {
        invalid();
    }
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (hd.bitsPerPixel == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (hd.compression == 3) {
        std::copy(std::begin(hd.masks), std::end(hd.masks), masks);
    }
    const Channel r = channel(masks[0]), g = channel(masks[1]), b = channel(masks[2]), a = channel(masks[3]);
    for (int y = 0; y < img.height(); ++y) {
        const char* src = pixels + stride * (hd.topDown ? y : hd.height - 1 - y);
        uchar* dst = img.scanLine(y);
        if (packed24) {
            std::memcpy(dst, src, size_t(hd.width) * 3);
            rowsRead.after(y);
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(dst);
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t px = hd.bitsPerPixel == 16 ? getU16(src + 2 * x) : getU32(src + 4 * x);
            out[x] = qRgba(channelValue(r, px), channelValue(g, px), channelValue(b, px),
                           alpha ? channelValue(a, px) : 255);
        }
        rowsRead.after(y);
    }
    return img;
}

} // namespace

QImage readBmp(const char* data, qint64 size, const BytesDone& done) {
    const Header hd = readHeader(data, size);
    const int bpp = hd.bitsPerPixel;
    const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
    const bool packed = bpp == 16 || bpp == 24 || bpp == 32;
    if (!indexed && !packed) {
        invalid();
    }
    if (!(hd.compression == 0 || (hd.compression == 3 && (bpp == 16 || bpp == 32)))) {
        invalid();
    }
    if (hd.width <= 0 || hd.height <= 0 || hd.width > 0x7FFFFFF || hd.height > 0x7FFFFFF) {
        invalid();
    }
    const qint64 stride = ((hd.width * bpp + 31) / 32) * 4;
    const qint64 pixelOffset = getU32(data + 10);
    const qint64 paletteAt =
        FileHeaderSize + hd.infoSize + (hd.compression == 3 && hd.infoSize == InfoHeaderSize ? 12 : 0);
    if (pixelOffset < paletteAt || pixelOffset > size || stride * hd.height > size - pixelOffset) {
        invalid();
    }
    const char* pixels = data + pixelOffset;
    RowsRead rowsRead(done, hd, pixels, stride);
    if (packed) {
        return decodeTrueColor(hd, pixels, stride, rowsRead);
    }
    const qint64 entrySize = hd.infoSize == 12 ? 3 : 4;
    const qint64 maxColors = qint64(1) << bpp;
    const qint64 count = (hd.colorsUsed == 0 || hd.colorsUsed > maxColors) ? maxColors : hd.colorsUsed;
    if (paletteAt + count * entrySize > size) {
        invalid();
    }
    QList<QRgb> palette;
    for (qint64 i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const uchar*>(data + paletteAt + i * entrySize);
        palette << qRgb(e[2], e[1], e[0]);
    }
    return decodeIndexed(hd, pixels, stride, palette, rowsRead);
}

} // namespace pw
