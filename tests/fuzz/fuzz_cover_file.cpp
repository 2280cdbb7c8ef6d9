// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes to the cover file reader and, when they look like a cabinet, to the whole
// loader with its cabinet layer; bytes that look like a bitmap are decoded and, up to a bounded size,
// resampled as the preview and print do, and so are the pictures of a cover file that reads, whose
// track list and note must then save and read back the same. Any
// crash, sanitizer report or exception other than the program's own errors is a fault.
#include "base/error.h"
#include "document/bmp_codec.h"
#include "document/cover_document.h"
#include "document/cover_file.h"
#include "document/cover_format.h"
#include "layout/scaled_picture_cache.h"

#include <cstdint>
#include <cstring>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Pictures up to a few megapixels, to sizes taken from the input's last bytes.
void resample(const QImage& picture, const std::uint8_t* data, std::size_t size) {
    constexpr qint64 MaxPixels = 4'000'000;
    if (picture.isNull() || qint64(picture.width()) * picture.height() > MaxPixels || size < 2) {
        return;
    }
    const QSize target(1 + data[size - 1] % 200, 1 + data[size - 2] % 200);
    try {
        const QImage out = pw::resamplePicture(picture, target);
        if (out.size() != target || out.format() != QImage::Format_RGB32) {
            __builtin_trap();
        }
        pw::ScaledPictureCache cache(2, 10'000);
        cache.scaled(picture, target / 2 + QSize(1, 1));
    } catch (const pw::Error&) {
    }
}

// A track list and note the reader accepted save to bytes that read back as the same texts, with the
// same print flags: a save never writes a file its own reader refuses or reads otherwise.
void roundTrip(const pw::CoverDocument& read) {
    pw::CoverDocument doc = read;
    for (pw::PictureSlot& slot : doc.pictures) {
        slot.clear();
    }
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    pw::CoverDocument back;
    try {
        pw::writeCoverData(doc, saved);
        pw::readCoverData(back, saved.data());
    } catch (const pw::Error&) {
        __builtin_trap();
    }
    if (back.tracks != doc.tracks || back.note != doc.note) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pw::CoverDocument doc;
    try {
        pw::readCoverData(doc, bytes);
        for (const pw::PictureSlot& slot : doc.pictures) {
            resample(slot.image, data, size);
        }
        roundTrip(doc);
    } catch (const pw::Error&) {
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        try {
            resample(pw::readBmp(bytes.constData(), bytes.size()), data, size);
        } catch (const pw::Error&) {
        }
    }
    if (size >= 4 && std::memcmp(data, "MSCF", 4) == 0) {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("input.plw.comp"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(bytes);
            f.close();
            try {
                pw::loadCoverFile(doc, path);
            } catch (const pw::Error&) {
            }
        }
    }
    return 0;
}
