// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/bmp_reader.h"

#include "base/byte_io.h"
#include "base/picture_limit.h"
#include "document/bmp_format.h"
#include "document/file_errors.h"
#include "platform/picture_memory.h"

#include <bit>
#include <QList>

namespace pw {

namespace {

using namespace bmp;
// A plain picture cannot be larger than its file; a run-length one can, so it is capped. Beyond
// MaxPixels a picture is not held at all, whatever its file holds.
constexpr qint64 MaxPixels = qint64(1) << 31;
constexpr qint64 MaxRunLengthPixels = qint64(1) << 26;

struct Layout;
[[noreturn]] void tooLarge(const Layout& l);

[[noreturn]] void invalid() {
    throw InvalidGraphic();
}

// The file in memory, read only through range checks.
struct FileBytes {
    const char* data;
    qint64 size;

    const char* at(qint64 offset, qint64 n) const {
        if (offset < 0 || n < 0 || offset > size || n > size - offset) {
            invalid();
        }
        return data + offset;
    }
};

struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t coding = Rgb;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    qint64 paletteAt = 0;
    qint64 entrySize = 4; // OS/2 1.x colour tables hold 3-byte entries
    qint64 colorsUsed = 0;
    qint64 pixelOffset = 0;
};

// OS/2 1.x: 16-bit sizes, no coding, 3-byte colour entries.
Layout readCoreHeader(const FileBytes& f) {
    const char* h = f.at(FileHeaderSize, CoreHeaderSize);
    Layout l;
    l.width = getU16(h + 4);
    l.height = getU16(h + 6);
    if (getU16(h + 8) != 1) {
        invalid();
    }
    l.bitsPerPixel = getU16(h + 10);
    l.entrySize = 3;
    l.paletteAt = FileHeaderSize + CoreHeaderSize;
    return l;
}

void readMasks(const FileBytes& f, qint64 infoSize, Layout& l) {
    const int count = l.coding == AlphaBitFields ? 4 : 3;
    const char* h = f.data + FileHeaderSize;
    if (infoSize == InfoHeaderSize) {
        // The plain header is followed by the masks.
        h = f.at(FileHeaderSize + InfoHeaderSize, 4 * count) - InfoHeaderSize;
        l.paletteAt += 4 * count;
    } else if (infoSize < InfoHeaderSize + 4 * count) {
        invalid();
    }
    for (int i = 0; i < count; ++i) {
        l.masks[i] = getU32(h + InfoHeaderSize + 4 * i);
    }
    if (infoSize >= InfoHeaderSize + 16) {
        l.masks[3] = getU32(h + InfoHeaderSize + 12);
    }
}

// The Windows headers (40, 52, 56 bytes, V4 and V5) and OS/2 2.x (64 bytes, or 16 when it stops after
// the bit depth; the missing fields read as zero).
Layout readInfoHeader(const FileBytes& f, qint64 infoSize) {
    // The sizes the two systems wrote: OS/2 2.x full (64) or cut to its first fields (16).
    if (infoSize != 16 && infoSize != InfoHeaderSize && infoSize != 52 && infoSize != 56 && infoSize != 64 &&
        infoSize != V4HeaderSize && infoSize != V5HeaderSize) {
        invalid();
    }
    const char* h = f.at(FileHeaderSize, infoSize);
    auto field = [&](qint64 at) { return at + 4 <= infoSize ? getU32(h + at) : 0u; };
    Layout l;
    l.width = getI32(h + 4);
    l.height = getI32(h + 8);
    if (getU16(h + 12) != 1) {
        invalid();
    }
    l.bitsPerPixel = getU16(h + 14);
    l.coding = field(16);
    l.colorsUsed = field(32);
    l.paletteAt = FileHeaderSize + infoSize;
    const bool windows = infoSize != 16 && infoSize != 64;
    // OS/2 2.x numbers its codings differently past 2 (3 is Huffman, 4 is 24-bit run length): not read.
    if (!windows && l.coding > Rle4) {
        invalid();
    }
    if (l.height < 0) {
        l.topDown = true;
        l.height = -l.height;
    }
    if (l.coding == BitFields || l.coding == AlphaBitFields) {
        readMasks(f, infoSize, l);
    }
    return l;
}

Layout readLayout(const FileBytes& f) {
    const char* fh = f.at(0, FileHeaderSize + 4);
    if (fh[0] != 'B' || fh[1] != 'M') {
        invalid();
    }
    const qint64 infoSize = getU32(fh + FileHeaderSize);
    Layout l = infoSize == CoreHeaderSize ? readCoreHeader(f) : readInfoHeader(f, infoSize);
    l.pixelOffset = getU32(fh + 10);

    const int bpp = l.bitsPerPixel;
    const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
    bool codingFits = false;
    switch (l.coding) {
    case Rgb:
        codingFits = indexed || bpp == 16 || bpp == 24 || bpp == 32;
        break;
    case Rle8:
        codingFits = bpp == 8 && !l.topDown;
        break;
    case Rle4:
        codingFits = bpp == 4 && !l.topDown;
        break;
    case BitFields:
    case AlphaBitFields:
        codingFits = bpp == 16 || bpp == 32;
        break;
    default:
        break;
    }
    if (!codingFits || l.width <= 0 || l.height <= 0) {
        invalid();
    }
    const qint64 pixels = l.width * l.height;
    if ((l.coding == Rle8 || l.coding == Rle4) && pixels > MaxRunLengthPixels) {
        invalid();
    }
    if (pixels > std::min(MaxPixels, maxPicturePixels())) {
        // Too large to hold only when the file really has its rows; otherwise it is simply broken.
        const qint64 rowBytes = ((l.width * l.bitsPerPixel + 31) / 32) * 4;
        const bool rowsPresent = l.coding != Rle8 && l.coding != Rle4 && l.pixelOffset >= 0 &&
                                 l.pixelOffset <= f.size && (f.size - l.pixelOffset) / rowBytes >= l.height;
        if (rowsPresent && pixels > MaxPixels) {
            tooLarge(l);
        }
        if (rowsPresent) {
            throw PictureOverLimit(l.width, l.height);
        }
        invalid();
    }
    return l;
}

// The colour table: as many entries as the header says (all that the bit depth can index when it says
// 0), cut to those that lie before the pixels.
QList<QRgb> readPalette(const FileBytes& f, Layout& l) {
    const qint64 maxColors = qint64(1) << l.bitsPerPixel;
    qint64 count = (l.colorsUsed == 0 || l.colorsUsed > maxColors) ? maxColors : l.colorsUsed;
    if (l.pixelOffset == 0) {
        l.pixelOffset = l.paletteAt + count * l.entrySize;
    }
    if (l.pixelOffset < l.paletteAt) {
        invalid();
    }
    count = std::min(count, (l.pixelOffset - l.paletteAt) / l.entrySize);
    if (count == 0) {
        invalid();
    }
    const char* table = f.at(l.paletteAt, count * l.entrySize);
    QList<QRgb> palette;
    palette.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const uchar*>(table + i * l.entrySize);
        palette << qRgb(e[2], e[1], e[0]);
    }
    return palette;
}

// An index past the stored colours draws black rather than reading outside the table.
void setPalette(QImage& img, QList<QRgb> palette, int maxIndex) {
    while (palette.size() <= maxIndex) {
        palette << qRgb(0, 0, 0);
    }
    img.setColorTable(palette);
}

// Said in the user's words, never as an allocation failure.
void tooLarge(const Layout& l) {
    throw Error(QStringLiteral("The picture of %1 × %2 pixels is too large to be held in memory.")
                    .arg(l.width)
                    .arg(l.height));
}

QImage newImage(const Layout& l, QImage::Format format) {
    QImage img = newLargePicture(int(l.width), int(l.height), format);
    if (img.isNull()) {
        tooLarge(l);
    }
    return img;
}

qint64 stride(const Layout& l) {
    return ((l.width * l.bitsPerPixel + 31) / 32) * 4;
}

const char* plainPixels(const FileBytes& f, const Layout& l) {
    if (l.pixelOffset < l.paletteAt) {
        invalid();
    }
    return f.at(l.pixelOffset, stride(l) * l.height);
}

const char* fileRow(const char* pixels, const Layout& l, int y) {
    return pixels + stride(l) * (l.topDown ? y : l.height - 1 - y);
}

// Gathers the rows read into one span of the file and hands it to `done` every few megabytes.
class RowsRead {
public:
    RowsRead(const BytesDone& done, const Layout& l, const char* pixels) : m_done(done), m_l(l), m_pixels(pixels) {}

    // Image row `y` has been read; rows are read in order from the top.
    void after(int y) {
        if (!m_done) {
            return;
        }
        const char* row = fileRow(m_pixels, m_l, y);
        m_begin = m_begin ? std::min(m_begin, row) : row;
        m_end = std::max(m_end, row + stride(m_l));
        if (m_end - m_begin >= Step || y == m_l.height - 1) {
            m_done(m_begin, m_end);
            m_begin = m_end = nullptr;
        }
    }

private:
    static constexpr qint64 Step = qint64(4) << 20;
    const BytesDone& m_done;
    const Layout& m_l;
    const char* m_pixels;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
};

QImage decodeIndexed(const FileBytes& f, Layout l, const BytesDone& done) {
    const QList<QRgb> palette = readPalette(f, l);
    const char* pixels = plainPixels(f, l);
    RowsRead rowsRead(done, l, pixels);
    const bool mono = l.bitsPerPixel == 1;
    QImage img = newImage(l, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    int maxIndex = mono ? 1 : 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const uchar*>(fileRow(pixels, l, y));
        uchar* dst = img.scanLine(y);
        if (mono) {
            std::memcpy(dst, src, size_t((l.width + 7) / 8));
            rowsRead.after(y);
            continue;
        }
        if (l.bitsPerPixel == 4) {
            for (int x = 0; x < img.width(); ++x) {
                dst[x] = (x % 2) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
            }
        } else {
            std::memcpy(dst, src, size_t(l.width));
        }
        maxIndex = std::max(maxIndex, int(*std::max_element(dst, dst + img.width())));
        rowsRead.after(y);
    }
    setPalette(img, palette, maxIndex);
    return img;
}

// ---- run-length coding ----

// Walks the codes of an RLE8 or RLE4 picture. Rows count from the bottom; pixels that no code reaches
// (skipped by a delta or an early end of line) keep colour index 0.
class RunLengthDecoder {
public:
    RunLengthDecoder(QImage& img, bool fourBit, const uchar* p, const uchar* end)
        : m_img(img), m_fourBit(fourBit), m_p(p), m_end(end) {}

    // Where the codes read so far end.
    const uchar* position() const { return m_p; }

    int run() {
        while (m_y < m_img.height()) {
            const uchar n = next();
            const uchar c = next();
            if (n > 0) {
                encodedRun(n, c);
            } else if (c == 0) {
                m_x = 0;
                ++m_y;
            } else if (c == 1) {
                break;
            } else if (c == 2) {
                delta();
            } else {
                absoluteRun(c);
            }
        }
        return m_maxIndex;
    }

private:
    uchar next() {
        if (m_p >= m_end) {
            invalid();
        }
        return *m_p++;
    }
    uchar* room(int n) {
        if (m_x + n > m_img.width()) {
            invalid();
        }
        uchar* at = m_img.scanLine(m_img.height() - 1 - m_y) + m_x;
        m_x += n;
        return at;
    }
    void note(uchar index) { m_maxIndex = std::max(m_maxIndex, int(index)); }

    void encodedRun(int n, uchar c) {
        uchar* dst = room(n);
        if (!m_fourBit) {
            std::memset(dst, c, size_t(n));
            note(c);
            return;
        }
        const uchar pair[2] = {uchar(c >> 4), uchar(c & 0x0F)};
        for (int i = 0; i < n; ++i) {
            dst[i] = pair[i % 2];
        }
        note(pair[0]);
        if (n > 1) {
            note(pair[1]);
        }
    }
    void absoluteRun(int n) {
        const qint64 bytes = m_fourBit ? (n + 1) / 2 : n;
        if (m_end - m_p < bytes) {
            invalid();
        }
        uchar* dst = room(n);
        for (int i = 0; i < n; ++i) {
            dst[i] = m_fourBit ? ((i % 2) ? (m_p[i / 2] & 0x0F) : (m_p[i / 2] >> 4)) : m_p[i];
            note(dst[i]);
        }
        // Absolute runs are padded to a whole 16-bit word.
        m_p += std::min<qint64>(bytes + (bytes % 2), m_end - m_p);
    }
    void delta() {
        const int dx = next();
        const int dy = next();
        m_x += dx;
        m_y += dy;
        if (m_y > m_img.height() || (m_y < m_img.height() && m_x > m_img.width())) {
            invalid();
        }
    }

    QImage& m_img;
    const bool m_fourBit;
    const uchar* m_p;
    const uchar* const m_end;
    int m_x = 0;
    int m_y = 0;
    int m_maxIndex = 0;
};

QImage decodeRunLength(const FileBytes& f, Layout l, const BytesDone& done) {
    const QList<QRgb> palette = readPalette(f, l);
    const auto* start = reinterpret_cast<const uchar*>(f.at(l.pixelOffset, 0));
    QImage img = newImage(l, QImage::Format_Indexed8);
    img.fill(0);
    RunLengthDecoder decoder(img, l.coding == Rle4, start, reinterpret_cast<const uchar*>(f.data + f.size));
    setPalette(img, palette, decoder.run());
    if (done) {
        done(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(decoder.position()));
    }
    return img;
}

// ---- true colour ----

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // Each channel scaled to 8 bits by value × 255 / max, rounded: a 5-bit 31 is 255, 16 is 132.
    int value(std::uint32_t px) const {
        return max == 0 ? 0 : int((std::uint64_t((px & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Masks of one run of bits each, inside the pixel, not overlapping, and at least one colour.
void checkMasks(const std::uint32_t (&masks)[4], int bitsPerPixel) {
    const std::uint64_t pixelBits = (std::uint64_t(1) << bitsPerPixel) - 1;
    std::uint32_t seen = 0;
    for (std::uint32_t m : masks) {
        if (m == 0) {
            continue;
        }
        const std::uint32_t run = m >> std::countr_zero(m);
        if ((run & (run + 1)) != 0 || (m & ~pixelBits) != 0 || (m & seen) != 0) {
            invalid();
        }
        seen |= m;
    }
    if ((masks[0] | masks[1] | masks[2]) == 0) {
        invalid();
    }
}

QImage decodeTrueColor(const FileBytes& f, Layout l, const BytesDone& done) {
    const char* pixels = plainPixels(f, l);
    RowsRead rowsRead(done, l, pixels);
    if (l.bitsPerPixel == 24) {
        // Kept in the file's own byte order: loading a large picture is then a copy.
        QImage img = newImage(l, QImage::Format_BGR888);
        for (int y = 0; y < img.height(); ++y) {
            std::memcpy(img.scanLine(y), fileRow(pixels, l, y), size_t(l.width) * 3);
            rowsRead.after(y);
        }
        return img;
    }
    if (l.coding == Rgb) {
        l.masks[0] = l.bitsPerPixel == 16 ? 0x7C00 : 0x00FF0000;
        l.masks[1] = l.bitsPerPixel == 16 ? 0x03E0 : 0x0000FF00;
        l.masks[2] = l.bitsPerPixel == 16 ? 0x001F : 0x000000FF;
        l.masks[3] = 0;
    }
    checkMasks(l.masks, l.bitsPerPixel);
    const bool alpha = l.masks[3] != 0;
    QImage img = newImage(l, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]), a(l.masks[3]);
    const bool plain32 = l.bitsPerPixel == 32 && l.masks[0] == 0x00FF0000 && l.masks[1] == 0x0000FF00 &&
                         l.masks[2] == 0x000000FF && (l.masks[3] == 0 || l.masks[3] == 0xFF000000);
    for (int y = 0; y < img.height(); ++y) {
        const char* src = fileRow(pixels, l, y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t px = l.bitsPerPixel == 16 ? getU16(src + 2 * x) : getU32(src + 4 * x);
            if (plain32) {
                out[x] = alpha ? px : (px | 0xFF000000);
            } else {
                out[x] = qRgba(r.value(px), g.value(px), b.value(px), alpha ? a.value(px) : 255);
            }
        }
        rowsRead.after(y);
    }
    return img;
}

} // namespace

QImage readBmp(const char* data, qint64 size, const BytesDone& done) {
    if (!data || size <= 0) {
        invalid();
    }
    const FileBytes f{data, size};
    const Layout l = readLayout(f);
    switch (l.coding) {
    case Rle8:
    case Rle4:
        return decodeRunLength(f, l, done);
    default:
        return l.bitsPerPixel <= 8 ? decodeIndexed(f, l, done) : decodeTrueColor(f, l, done);
    }
}

} // namespace pw
