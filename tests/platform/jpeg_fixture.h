// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// JPEG files made in the test with the real libjpeg encoder, so that every test shows what it reads.

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <stdexcept>

namespace jpeg_fixture {

struct Options {
    int quality = 100;
    bool grey = false;
    bool cmyk = false; // the four channels taken from the picture's R, G, B and alpha bytes
    QByteArray app1;   // an APP1 segment body (EXIF) to write after the header
    bool progressive = false;
    bool subsampled = false; // colour: chroma at half the resolution both ways (4:2:0)
};

inline void failEncode(j_common_ptr) {
    throw std::runtime_error("libjpeg could not encode the test picture");
}

// Encodes `picture` (any format) at full quality.
inline QByteArray encode(const QImage& picture, const Options& o = {}) {
    const QImage src = picture.convertToFormat(o.cmyk ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    err.error_exit = failEncode;
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(src.width());
    info.image_height = JDIMENSION(src.height());
    info.input_components = o.grey ? 1 : (o.cmyk ? 4 : 3);
    info.in_color_space = o.grey ? JCS_GRAYSCALE : (o.cmyk ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.quality, TRUE);
    if (!o.grey && !o.cmyk && !o.subsampled) {
        // No chroma subsampling: colours stay exact enough to compare pixel by pixel.
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (o.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    if (!o.app1.isEmpty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(o.app1.constData()),
                          unsigned(o.app1.size()));
    }
    QByteArray row;
    while (info.next_scanline < info.image_height) {
        const uchar* line = src.constScanLine(int(info.next_scanline));
        if (o.grey) {
            row.resize(src.width());
            for (int x = 0; x < src.width(); ++x) {
                row[x] = char(line[3 * x + 1]);
            }
            line = reinterpret_cast<const uchar*>(row.constData());
        }
        JSAMPROW r = const_cast<JSAMPROW>(line);
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    free(out);
    return bytes;
}

// An EXIF block (little-endian TIFF) whose first directory holds only the orientation tag.
inline QByteArray exifOrientation(int orientation) {
    QByteArray b("Exif\0\0", 6);
    b += QByteArray("II\x2a\x00\x08\x00\x00\x00", 8); // byte order, 42, first directory at 8
    b += QByteArray("\x01\x00", 2);                   // one entry
    b += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);
    b += char(orientation);
    b += QByteArray("\x00\x00\x00", 3);
    b += QByteArray(4, '\0'); // no next directory
    return b;
}

// Four quarters of distinct flat colours: red, green / blue, white.
inline QImage quarters(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixelColor(x, y,
                              !bottom ? (right ? QColor(0, 255, 0) : QColor(255, 0, 0))
                                      : (right ? QColor(255, 255, 255) : QColor(0, 0, 255)));
        }
    }
    return img;
}

// The stream with the picture size in its frame header (baseline or progressive) set to w × h: a few
// bytes that declare a huge picture.
inline QByteArray withDeclaredSize(QByteArray jpeg, int w, int h) {
    for (const char* frame : {"\xFF\xC0", "\xFF\xC2"}) {
        const qsizetype sof = jpeg.indexOf(QByteArray(frame, 2));
        if (sof >= 0) {
            jpeg[sof + 5] = char(h >> 8);
            jpeg[sof + 6] = char(h & 0xFF);
            jpeg[sof + 7] = char(w >> 8);
            jpeg[sof + 8] = char(w & 0xFF);
            break;
        }
    }
    return jpeg;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace jpeg_fixture
