// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <QByteArrayView>
#include <QImage>

namespace pw {

// A failure of the JPEG library: "JPEG error #N", N being the library's own message code (53: the data
// does not start with a JPEG marker, 51: the stream holds no image).
class JpegError : public Error {
public:
    JpegError(int code, const QString& detail);

    int code() const { return m_code; }
    // The library's own text for the failure, for logs.
    QString detail() const { return m_detail; }

private:
    int m_code;
    QString m_detail;
};

// A JPEG stream that ends before its picture does: a file cut short or damaged.
class JpegTruncated : public Error {
public:
    JpegTruncated()
        : Error(QStringLiteral("The JPEG data ends before the picture does: the file is damaged."),
                "EInvalidGraphic") {}
};

// Decodes a JPEG stream at full size into 24-bit RGB (Format_RGB888) with the library's most accurate
// settings. The header is read first and must announce an image. Grey pictures come back as RGB too;
// CMYK ones are converted. When `honourOrientation` is set, the picture is turned as its EXIF
// orientation tag says, so that a camera picture stands upright. Throws JpegError, JpegTruncated
// when the data ends before the picture, and PictureOverLimit (base/picture_limit.h) when the header
// declares more pixels than the limit, before anything is allocated for them.
QImage decodeJpeg(QByteArrayView data, bool honourOrientation = true);

// Decodes a JPEG stream at the least of the library's DCT scales 1/8, 2/8, 3/8 and 4/8 of each side whose
// picture, turned as the EXIF orientation says, is at least `atLeast` in both directions; at full size
// when none gives that (the scales between are slower to decode than the full size). A scaled decode costs a
// fraction of a full one (at 1/8 each 8 × 8 block becomes one pixel, its average). Throws as decodeJpeg does.
QImage decodeJpegScaled(QByteArrayView data, QSize atLeast);

// The picture's size as decodeJpeg makes it (the EXIF orientation applied), read from its header alone.
// Throws as decodeJpeg does.
QSize jpegSize(QByteArrayView data);

} // namespace pw
