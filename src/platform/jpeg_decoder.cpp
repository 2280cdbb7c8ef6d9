// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/jpeg_decoder.h"

#include "base/picture_limit.h"
#include "platform/picture_memory.h"

#include <csetjmp>
#include <cstdio> // the library's header needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>
#include <limits>
#include <memory>
#include <QTransform>
#include <vector>

namespace pw {

JpegError::JpegError(int code, const QString& detail)
    : Error(QStringLiteral("JPEG error #%1").arg(code), "EJPEG"), m_code(code), m_detail(detail) {}

namespace {

// The library reports a failure by calling error_exit, which must not return: it jumps back to the
// decoding frame with the message code kept.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code = 0;
    bool pastHeader = false; // a stream cut short in its header is the library's own failure
    char text[JMSG_LENGTH_MAX] = {};
};

void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    err->code = err->pub.msg_code;
    (*err->pub.format_message)(info, err->text);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed, but those of corrupt or short data end the decoding at once, as a damaged
// file: the library would otherwise fill what it cannot decode (or the whole declared picture) with
// grey and report success.
void onMessage(j_common_ptr) {}

// The warnings that say the picture is not all there.
bool isDamage(int code) {
    return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC;
}

void onEmit(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // The decoder reads a little ahead, so the end of the data is met in the last row of blocks even
    // when only the end marker is missing: that is no damage. Data that is really missing is (the
    // entropy decoder then meets the end for bits it needs).
    const auto* d = reinterpret_cast<j_decompress_ptr>(info);
    const int code = err->pub.msg_code;
    const bool cutBeforeLastRow = code == JWRN_JPEG_EOF && d->input_iMCU_row + 1 < d->total_iMCU_rows;
    if (level < 0 && err->pastHeader && (cutBeforeLastRow || isDamage(code))) {
        err->code = code;
        (*err->pub.format_message)(info, err->text);
        std::longjmp(err->jump, 1);
    }
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager err;
    QImage image;
    std::vector<uchar> cmykRow;
    int orientation = 1;
    QSize atLeast;           // the least size wanted; empty for the full picture
    bool headerOnly = false; // stop once the header is read

    Decoder() {
        info.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = onError;
        err.pub.output_message = onMessage;
        err.pub.emit_message = onEmit;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

std::uint32_t exifNumber(const uchar* p, int bytes, bool bigEndian) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= std::uint32_t(p[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    }
    return v;
}

// The orientation tag (0x0112) of the first image directory of an EXIF block, or 1.
int exifOrientation(const uchar* data, qint64 size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) {
        return 1;
    }
    const uchar* tiff = data + 6;
    const qint64 n = size - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;
    }
    const qint64 ifd = exifNumber(tiff + 4, 4, big);
    if (ifd < 8 || ifd + 2 > n) {
        return 1;
    }
    const qint64 count = exifNumber(tiff + ifd, 2, big);
    for (qint64 i = 0; i < count && ifd + 2 + 12 * (i + 1) <= n; ++i) {
        const uchar* entry = tiff + ifd + 2 + 12 * i;
        if (exifNumber(entry, 2, big) == 0x0112 && exifNumber(entry + 2, 2, big) == 3) {
            const int value = int(exifNumber(entry + 8, 2, big));
            return (value >= 1 && value <= 8) ? value : 1;
        }
    }
    return 1;
}

int findOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            const int o = exifOrientation(m->data, m->data_length);
            if (o != 1) {
                return o;
            }
        }
    }
    return 1;
}

bool allocate(Decoder& d) {
    const qint64 w = d.info.output_width, h = d.info.output_height;
    d.image = newLargePicture(int(w), int(h), QImage::Format_RGB888);
    if (d.image.isNull()) {
        return false;
    }
    if (d.info.out_color_space == JCS_CMYK) {
        d.cmykRow.resize(size_t(w) * 4);
    }
    return true;
}

// Inverted CMYK (as Adobe writes it) or plain CMYK into RGB.
void cmykToRgb(const uchar* cmyk, uchar* rgb, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        const uchar* p = cmyk + 4 * x;
        const int k = inverted ? p[3] : 255 - p[3];
        for (int c = 0; c < 3; ++c) {
            const int v = inverted ? p[c] : 255 - p[c];
            rgb[3 * x + c] = uchar((v * k + 127) / 255);
        }
    }
}

void readRows(Decoder& d) {
    jpeg_decompress_struct& info = d.info;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    while (info.output_scanline < info.output_height) {
        uchar* line = d.image.scanLine(int(info.output_scanline));
        if (cmyk) {
            JSAMPROW row = d.cmykRow.data();
            jpeg_read_scanlines(&info, &row, 1);
            cmykToRgb(d.cmykRow.data(), line, int(info.output_width), info.saw_Adobe_marker);
            continue;
        }
        // Straight into the picture's own rows, several at a time where the library offers them.
        JSAMPROW rows[16];
        const int n = std::min<int>(16, int(info.output_height - info.output_scanline));
        for (int i = 0; i < n; ++i) {
            rows[i] = d.image.scanLine(int(info.output_scanline) + i);
        }
        jpeg_read_scanlines(&info, rows, JDIMENSION(n));
    }
}

constexpr int OverLimit = -1;
constexpr int OverBudget = -2;
constexpr int TooSmall = -3;

// Whether every buffer the decoding needs fits the memory budget: the picture itself (and its turned
// copy), and for a progressive or multi-scan file the library's coefficients of the whole picture,
// two bytes for each of its samples, which come on top.
bool withinBudget(const jpeg_decompress_struct& info, int orientation) {
    const qint64 w = info.image_width, h = info.image_height;
    qint64 bytes = ((w * 3 + 3) & ~qint64(3)) * h * (orientation == 1 ? 1 : 2);
    const bool wholeImage = info.progressive_mode || info.comps_in_scan < info.num_components;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const qint64 rows = (qint64(comp.height_in_blocks) + comp.v_samp_factor - 1) / comp.v_samp_factor *
                            comp.v_samp_factor;
        const qint64 cols =
            (qint64(comp.width_in_blocks) + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
        // The library's working rows: a few rows of blocks of every component.
        bytes += cols * 8 * comp.v_samp_factor * 8 * 4;
        if (wholeImage) {
            bytes += rows * cols * DCTSIZE2 * qint64(sizeof(JCOEF));
        }
    }
    return bytes <= pictureMemoryBudget();
}

// Huffman-coded data holds at least one bit for every block of its first component (its DC value),
// so a file shorter than that cannot hold the picture its header declares: only the end marker
// could come early, and the rest would be grey.
bool tooSmallForItsPixels(const jpeg_decompress_struct& info, unsigned long size) {
    if (info.arith_code || info.num_components < 1) {
        return false;
    }
    const jpeg_component_info& first = info.comp_info[0];
    const qint64 blocks = qint64(first.width_in_blocks) * first.height_in_blocks;
    return qint64(size) * 8 < blocks;
}

// Whether the orientation turns the picture by a quarter, so that its width and height change places.
bool turnsAQuarter(int orientation) {
    return orientation >= 5;
}

// The least scale n/8 whose output covers the size wanted; the library's own rounding decides. Scales
// of 5/8 to 7/8 are passed over for the full size: the library has no vector code for them, and a
// 24-megapixel picture took longer at 6/8 than whole (690 against 517 ms).
void chooseScale(Decoder& d) {
    const QSize wanted = turnsAQuarter(d.orientation) ? d.atLeast.transposed() : d.atLeast;
    for (unsigned n = 1; n <= 4; ++n) {
        d.info.scale_num = n;
        d.info.scale_denom = 8;
        jpeg_calc_output_dimensions(&d.info);
        if (qint64(d.info.output_width) >= wanted.width() &&
            qint64(d.info.output_height) >= wanted.height()) {
            return;
        }
    }
    d.info.scale_num = d.info.scale_denom = 1;
}

// Returns 0, OverLimit, or the library's message code of the failure. Nothing in this frame has a destructor:
// the library leaves it by longjmp.
int run(Decoder& d, const uchar* data, unsigned long size) {
    if (setjmp(d.err.jump)) {
        return d.err.code;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, size);
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    // A header can claim 65500 × 65500 pixels in a few bytes: such a picture is refused here, before
    // the library allocates anything for it.
    if (d.info.image_width > 0 && d.info.image_height > 0 &&
        qint64(d.info.image_width) > maxPicturePixels() / qint64(d.info.image_height)) {
        return OverLimit;
    }
    if (tooSmallForItsPixels(d.info, size)) {
        return TooSmall;
    }
    d.err.pastHeader = true;
    d.orientation = findOrientation(d.info);
    if (!withinBudget(d.info, d.orientation)) {
        return OverBudget;
    }
    // What the library allocates for itself stays within the budget too (it has no backing store, so
    // a larger request fails instead of being granted).
    d.info.mem->max_memory_to_use =
        long(std::min<qint64>(pictureMemoryBudget(), std::numeric_limits<long>::max()));
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    d.info.dct_method = JDCT_ISLOW;
    d.info.do_fancy_upsampling = TRUE;
    d.info.do_block_smoothing = TRUE;
    d.info.quantize_colors = FALSE;
    d.info.scale_num = d.info.scale_denom = 1;
    if (d.headerOnly) {
        return 0;
    }
    if (!d.atLeast.isEmpty()) {
        chooseScale(d);
    }
    jpeg_start_decompress(&d.info);
    if (!allocate(d)) {
        return JERR_OUT_OF_MEMORY;
    }
    readRows(d);
    d.err.pastHeader = false; // every row is there: a missing end marker alone does no harm
    jpeg_finish_decompress(&d.info);
    return 0;
}

QImage oriented(const QImage& img, int orientation) {
    switch (orientation) {
    case 2:
        return img.mirrored(true, false);
    case 3:
        return img.mirrored(true, true);
    case 4:
        return img.mirrored(false, true);
    case 5:
        return img.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return img.transformed(QTransform().rotate(90));
    case 7:
        return img.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return img.transformed(QTransform().rotate(270));
    default:
        return img;
    }
}

} // namespace

namespace {

QImage decode(QByteArrayView data, bool honourOrientation, QSize atLeast, bool headerOnly, QSize* size) {
    auto d = std::make_unique<Decoder>();
    d->atLeast = atLeast;
    d->headerOnly = headerOnly;
    // An empty stream reads as one without the start marker, as the library itself would see it.
    static const uchar nothing[2] = {0, 0};
    const auto* bytes = data.isEmpty() ? nothing : reinterpret_cast<const uchar*>(data.data());
    const int code =
        run(*d, bytes, data.isEmpty() ? sizeof nothing : static_cast<unsigned long>(data.size()));
    if (code == OverLimit) {
        throw PictureOverLimit(d->info.image_width, d->info.image_height);
    }
    if (code == OverBudget) {
        throw PictureOverBudget(d->info.image_width, d->info.image_height);
    }
    if (code == TooSmall || code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        throw JpegTruncated();
    }
    if (code != 0) {
        throw JpegError(code, QString::fromLocal8Bit(d->err.text));
    }
    if (headerOnly) {
        const QSize stored(int(d->info.image_width), int(d->info.image_height));
        *size = turnsAQuarter(d->orientation) ? stored.transposed() : stored;
        return {};
    }
    QImage img = std::move(d->image);
    const int orientation = honourOrientation ? d->orientation : 1;
    d.reset(); // the library's buffers go before a turned copy is made
    return oriented(img, orientation);
}

} // namespace

QImage decodeJpeg(QByteArrayView data, bool honourOrientation) {
    return decode(data, honourOrientation, {}, false, nullptr);
}

QImage decodeJpegScaled(QByteArrayView data, QSize atLeast) {
    return decode(data, true, atLeast, false, nullptr);
}

QSize jpegSize(QByteArrayView data) {
    QSize size;
    decode(data, true, {}, true, &size);
    return size;
}

} // namespace pw
