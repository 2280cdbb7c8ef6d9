// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/disc_label_entry.h"

#include "base/byte_io.h"
#include "base/error.h"
#include "document/bmp_codec.h"
#include "document/bmp_reader.h"

#include <limits>
#include <QBuffer>

namespace pw::coverext {

namespace {

// 18 bytes: outer, inner, colour, two flags and the picture length. The bitmap starts at offset
// 18.
constexpr qsizetype FixedSize = 4 + 4 + 4 + 1 + 1 + 4;

bool isFlag(char c) {
    return c == 0 || c == 1;
}

} // namespace

// Returns nullopt when the document reports the label unused. The limit keeps the 18 fixed bytes
// plus the picture (and 64 spare) within int32, since the length is stored as int32.
std::optional<QByteArray> writeDiscLabel(const CoverDocument& doc) {
    if (!doc.discLabelUsed()) {
        return std::nullopt;
    }
    const PictureSlot& slot = doc.discPicture;
    const bool picture = slot.present() && !slot.image.isNull();
    const qint64 pictureBytes = picture ? bmpFileSize(slot.image) : 0;
    if (pictureBytes > std::numeric_limits<std::int32_t>::max() - FixedSize - 64) {
        throw FileError(QStringLiteral("The disc label's picture is too large for a cover file."));
    }
    QByteArray data;
    data.reserve(FixedSize + pictureBytes);
    data += leI32(doc.discOuter);
    data += leI32(doc.discInner);
    data += leI32(std::int32_t(doc.discColor));
    data += char(doc.discData ? 1 : 0);
    data += char(doc.discPrint ? 1 : 0);
    data += leI32(std::int32_t(pictureBytes));
    // Append mode lets writeBmp add the bitmap straight after the fixed bytes in the same array.
    if (picture) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::Append);
        writeBmp(slot.image, buffer);
    }
    return data;
}

// Every value is checked before the document is touched. The picture length must equal exactly
// what follows the fixed part: 118 bytes of data need n = 100. A bitmap the reader throws on gives
// false too, and the fields are only assigned after all checks pass.
bool readDiscLabel(CoverDocument& doc, const QByteArray& data) {
    if (data.size() < FixedSize) {
        return false;
    }
    const char* p = data.constData();
    const std::int32_t outer = getI32(p);
    const std::int32_t inner = getI32(p + 4);
    const std::uint32_t color = getU32(p + 8);
    const char discData = p[12];
    const char discPrint = p[13];
    const std::int32_t n = getI32(p + 14);
    if (outer < DiscOuterMin || outer > DiscOuterMax || inner < DiscInnerMin || inner > DiscInnerMax ||
        color > 0xFFFFFF || !isFlag(discData) || !isFlag(discPrint) || n < 0 ||
        n != data.size() - FixedSize) {
        return false;
    }
    PictureSlot slot;
    if (n > 0) {
        try {
            slot.image = readBmp(p + FixedSize, n);
        } catch (const Error&) {
            return false;
        }
        slot.pictureSource = QStringLiteral("x");
    }
    doc.discOuter = outer;
    doc.discInner = inner;
    doc.discColor = color;
    doc.discData = discData == 1;
    doc.discPrint = discPrint == 1;
    doc.discPicture = std::move(slot);
    return true;
}

} // namespace pw::coverext
