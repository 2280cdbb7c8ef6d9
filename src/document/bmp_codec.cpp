// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/bmp_codec.h"

#include "base/byte_io.h"
#include "document/bmp_format.h"
#include "document/file_errors.h"

#include <QList>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pw {

namespace {

using namespace bmp;

// Writes a picture as a complete Windows bitmap file. planFor picks the bit depth, colour table
// and padded row stride from the image's format, converting the image when a bitmap cannot hold
// that format directly. bmpFileSize and writeBmp both take their sizes and offsets from this plan,
// so the reported size matches the bytes written. writeBmp builds the headers and colour table in
// one buffer, then streams rows bottom-up through fillRow in chunks. 24-bit RGB rows go through
// swapRedBlue, which picks a byte-shuffle path at run time when the CPU has SSSE3.
struct BmpPlan {
    QImage image; // the picture in the form its rows are written from
    int bitsPerPixel = 24;
    QList<QRgb> palette;
    qint64 stride = 0;

    // Alpha needs the larger header: only it can say which bits hold alpha.
    qint64 infoSize() const { return bitsPerPixel == 32 ? V4HeaderSize : InfoHeaderSize; }
    qint64 paletteBytes() const { return qint64(palette.size()) * 4; }
    qint64 pixelOffset() const { return FileHeaderSize + infoSize() + paletteBytes(); }
    // Example: a 3×2 picture at 24 bits has stride 12 and pixels at 14 + 40 = 54, so the file is
    // 54 + 24 = 78 bytes.
    qint64 fileSize() const { return pixelOffset() + stride * image.height(); }
};

// Used for Grayscale8 and for indexed pictures that carry no colour table, so that index i shows
// grey level i.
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
        // Bitmap rows keep the leftmost pixel in the high bit, as Mono does, so fillRow can copy
        // Mono rows byte for byte.
        plan.image = src.convertToFormat(QImage::Format_Mono);
        [[fallthrough]];
    case QImage::Format_Mono:
        plan.bitsPerPixel = 1;
        plan.palette = plan.image.colorTable();
        // Any table other than exactly two entries is replaced by black and white.
        if (plan.palette.size() != 2) {
            plan.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        }
        break;
    case QImage::Format_Indexed8:
        // The table is cut to 256 entries; 16 or fewer entries give a 4-bit file.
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
        // These four formats are written straight from their own rows, with no conversion.
        plan.bitsPerPixel = src.hasAlphaChannel() ? 32 : 24;
        break;
    default:
        plan.bitsPerPixel = src.hasAlphaChannel() ? 32 : 24;
        // Every other format becomes RGB32 or ARGB32, so that fillRow can read whole QRgb words.
        plan.image =
            src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    // Rows are padded to 32 bits: a width of 5 at 24 bits is 120 bits, which rounds to 4 words,
    // giving a stride of 16.
    plan.stride = ((qint64(src.width()) * plan.bitsPerPixel + 31) / 32) * 4;
    return plan;
}

void writeAll(QIODevice& out, const char* data, qint64 n) {
    if (out.write(data, n) != n) {
        throw FileError(QStringLiteral("Stream write error"));
    }
}

// Between RGB and the file's BGR byte order, one pixel at a time.
void swapRedBluePlain(uchar* __restrict out, const uchar* __restrict in, int w) {
    for (int x = 0; x < w; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Five pixels a step with a byte shuffle. Each step stores 16 bytes, the last of which the next step
// writes again, so the steps stop where a 16-byte store would pass the row's end.
__attribute__((target("ssse3"))) void swapRedBlueShuffled(uchar* __restrict out, const uchar* __restrict in,
                                                          int w) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    const qsizetype bytes = qsizetype(w) * 3;
    qsizetype i = 0;
    // Example: w = 10 is 30 bytes. The step at 0 stores bytes 0 to 15, and i = 15 stops because 31
    // > 30. The plain loop then does the last (30 − 15) / 3 = 5 pixels. Byte 15 of each load is
    // passed through unchanged.
    for (; i + 16 <= bytes; i += 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(v, order));
    }
    swapRedBluePlain(out + i, in + i, int((bytes - i) / 3));
}

void swapRedBlue(uchar* __restrict out, const uchar* __restrict in, int w) {
    // Static, so the CPU is asked only on the first call.
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle) {
        swapRedBlueShuffled(out, in, w);
    } else {
        swapRedBluePlain(out, in, w);
    }
}
#else
void swapRedBlue(uchar* __restrict out, const uchar* __restrict in, int w) {
    swapRedBluePlain(out, in, w);
}
#endif

// Writes only the row's pixel bytes; writeBmp clears the padding after them.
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
            // An even x sets the high nibble and clears the low one, and an odd x ORs in the low
            // nibble, so the byte need not be cleared first.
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
            // RGB32 and ARGB32 without alpha arrive as QRgb words, written out as B, G, R.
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
    // A null picture has no plan and counts as 0 bytes.
    return image.isNull() ? 0 : planFor(image).fileSize();
}

void writeBmp(const QImage& src, QIODevice& out) {
    const BmpPlan plan = planFor(src);
    // The buffer is zero-filled, so fields not set below (coding Rgb, resolution, important
    // colours) read as zero.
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
    // 32-bit files use bit fields, with masks that match ARGB32's byte layout in the larger
    // header.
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
        // The fourth byte of each colour entry is cleared.
        putU32(pal + 4 * i, plan.palette[i] & 0x00FFFFFF);
    }
    writeAll(out, head.constData(), head.size());

    // Bottom-up, as Windows keeps its bitmaps; rows go out in chunks of about 1 MB, large enough to
    // pass the device's own buffer without another copy.
    const qint64 rowsPerChunk = std::max<qint64>(1, (qint64(1) << 20) / std::max<qint64>(plan.stride, 1));
    // The chunk is capped at the picture's height, so a small picture does not take a megabyte.
    QByteArray chunk(plan.stride * std::min<qint64>(rowsPerChunk, plan.image.height()), '\0');
    // Example: width 5 at 4 bits is 20 bits, so 3 row bytes and 1 padding byte in a stride of 4.
    const qint64 rowBytes = (qint64(plan.image.width()) * plan.bitsPerPixel + 7) / 8;
    qint64 used = 0;
    for (int y = plan.image.height() - 1; y >= 0; --y) {
        char* row = chunk.data() + used;
        // Every row byte is written; only the padding up to the 4-byte boundary is cleared.
        std::memset(row + rowBytes, 0, size_t(plan.stride - rowBytes));
        fillRow(plan, y, row);
        used += plan.stride;
        // Flushes when the chunk is full, and at the top row so that a partly filled last chunk
        // also goes out.
        if (used == chunk.size() || y == 0) {
            writeAll(out, chunk.constData(), used);
            used = 0;
        }
    }
}

} // namespace pw
