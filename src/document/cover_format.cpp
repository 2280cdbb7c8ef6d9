// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_format.h"

#include "base/ansi_text.h"
#include "base/byte_io.h"
#include "base/error.h"
#include "base/picture_limit.h"
#include "document/bmp_codec.h"
#include "document/cover_extension.h"
#include "document/cover_records.h"
#include "document/file_errors.h"

#include <limits>
#include <optional>

namespace pw {

namespace {

const char Magic[4] = {3, 'P', 'L', 'W'};
constexpr std::int32_t HeaderMarker = 100;
constexpr std::int32_t PictureStart = 200;
constexpr std::int32_t PictureEnd = 300;
constexpr std::int32_t EndMarker = 999;

void put(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) {
        throw FileError(QStringLiteral("Stream write error"));
    }
}

void putBlock(QIODevice& out, const QByteArray& bytes) {
    put(out, leI32(std::int32_t(bytes.size())));
    put(out, bytes);
}

bool hasStoredPicture(const PictureSlot& slot) {
    return slot.present() && (!slot.image.isNull() || slot.deferred());
}

qint64 pictureSize(const PictureSlot& slot) {
    if (!hasStoredPicture(slot)) {
        return 0;
    }
    // A deferred picture is decoded to 24-bit RGB: its size is known from its header. The header-only
    // picture below shares no pixels and none are read.
    static const uchar none = 0;
    const QSize deferred = slot.deferred() ? slot.encoded->size : QSize();
    const qint64 n =
        bmpFileSize(slot.deferred() ? QImage(&none, deferred.width(), deferred.height(),
                                             qsizetype(deferred.width()) * 3, QImage::Format_RGB888)
                                    : slot.image);
    if (n > std::numeric_limits<std::int32_t>::max()) {
        throw FileError(QStringLiteral("The picture is too large for a cover file."));
    }
    return n;
}

// The track block as the reader will split it: one text a line, a title and a length for each track.
// A text holding a line break would come back as two (a lost or shifted track, or an odd count the
// reader refuses), so such a document is not written at all.
QByteArray trackBlock(const CoverDocument& doc) {
    const QStringList texts = doc.trackTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].contains(QLatin1Char('\r')) || texts[i].contains(QLatin1Char('\n'))) {
            throw FileError(
                QStringLiteral("The %1 of track %2 holds a line break, which a cover file cannot keep.")
                    .arg(i % 2 == 0 ? QStringLiteral("title") : QStringLiteral("length"))
                    .arg(i / 2 + 1));
        }
    }
    QByteArray block = linesToAnsi(texts);
    if (linesFromAnsi(block).size() != texts.size()) {
        throw FileError(QStringLiteral("The track list cannot be written so that it reads back the same."));
    }
    return block;
}

} // namespace

const QStringList& coverFileVersions() {
    static const QStringList versions{QStringLiteral("0.2"), QStringLiteral("0.3"), QStringLiteral("0.4"),
                                      QStringLiteral("0.5"), QStringLiteral("0.7"), QStringLiteral("0.8")};
    return versions;
}

qint64 largestCoverFileSize() {
    constexpr qint64 PictureHeaders = 64 * 1024;
    constexpr qint64 Rest = qint64(64) << 20;
    return 3 * (maxPicturePixels() * 4 + PictureHeaders) + Rest;
}

qint64 coverDataSize(const CoverDocument& doc) {
    qint64 size = 892 + 4 + linesToAnsi(doc.note).size() + 4 + linesToAnsi(doc.trackTexts()).size() + 4;
    for (const PictureSlot& slot : doc.pictures) {
        size += 12 + pictureSize(slot);
    }
    return size + coverext::blockFor(doc).size();
}

void writeCoverData(const CoverDocument& given, QIODevice& out) {
    // The file stores each picture whole: a picture held only as its JPEG so far is decoded now.
    std::optional<CoverDocument> decoded;
    for (Side side : PictureSides) {
        if (given.picture(side).deferred()) {
            if (!decoded) {
                decoded = given;
            }
            decoded->picture(side).decodeInFull();
        }
    }
    const CoverDocument& doc = decoded ? *decoded : given;
    const QByteArray tracks = trackBlock(doc);
    QByteArray head(Magic, 4);
    head += QByteArray("\x03"
                       "0.8",
                       4);
    head += leI32(HeaderMarker);
    head += char(3);
    head += leI32(records::SizeA) + records::recordA(doc);
    head += leI32(records::SizeB) + records::recordB(doc);
    head += leI32(records::SizeC) + records::recordC(doc);
    head += leI32(records::SizeD) + records::recordD(doc);
    put(out, head);
    putBlock(out, linesToAnsi(doc.note));
    putBlock(out, tracks);
    for (const PictureSlot& slot : doc.pictures) {
        put(out, leI32(PictureStart));
        put(out, leI32(std::int32_t(pictureSize(slot))));
        if (hasStoredPicture(slot)) {
            writeBmp(slot.image, out);
        }
        put(out, leI32(PictureEnd));
    }
    put(out, leI32(EndMarker));
    put(out, coverext::blockFor(doc));
}

// ---- reading ----

namespace {

// Fills `rec` with the stored record. A shorter record keeps the rest of `rec` (the document's own
// values); the bytes of a longer one past the layout are skipped.
void readRecord(ByteReader& r, std::int32_t storedLength, QByteArray& rec) {
    if (storedLength <= 0) {
        return;
    }
    const qint64 inRecord = std::min<qint64>(storedLength, rec.size());
    r.readSome(rec.data(), inRecord);
    r.skip(storedLength - inRecord);
}

// A marker must be there in full: zeros standing in for missing bytes could spell a valid one.
bool readMarker(ByteReader& r, std::int32_t expected) {
    const bool complete = r.remaining() >= 4;
    return r.readI32() == expected && complete;
}

// A text block's lines, or nothing when its length is 0 or less.
bool readTextBlock(ByteReader& r, QStringList& lines) {
    const std::int32_t n = r.readI32();
    if (n <= 0) {
        return false;
    }
    const char* p = r.take(n);
    if (!p) {
        throw ReadError();
    }
    lines = linesFromAnsi(QByteArray(p, n));
    return true;
}

void readPicture(ByteReader& r, PictureSlot& slot, int number, const BytesDone& done) {
    if (!readMarker(r, PictureStart)) {
        throw CoverFormatError(QStringLiteral("NO BITMAP %1").arg(number));
    }
    const std::int32_t n = r.readI32();
    if (n <= 0) {
        slot.clear();
    } else {
        const char* p = r.take(n);
        if (!p) {
            throw ReadError();
        }
        slot.image = readBmp(p, n, done);
        slot.encoded.reset();
        slot.pictureSource = QStringLiteral("x");
    }
    if (!readMarker(r, PictureEnd)) {
        throw CoverFormatError(QStringLiteral("FAIL END BITMAP %1").arg(number));
    }
}

} // namespace

void readCoverData(CoverDocument& doc, const QByteArray& bytes, const BytesDone& done, QStringList* notes) {
    ByteReader r(bytes);
    char magic[4] = {0, 0, 0, 0};
    r.readSome(magic, 4);
    if (std::memcmp(magic, Magic, 4) != 0) {
        throw CoverFormatError(QStringLiteral("No right file format for Platterwise."));
    }
    char ver[4] = {0, 0, 0, 0};
    r.readSome(ver, 4);
    const QString version = QString::fromLatin1(ver + 1, std::min(int(std::uint8_t(ver[0])), 3));
    if (!coverFileVersions().contains(version)) {
        throw CoverFormatError(
            QStringLiteral("Unknown cover file version \"%1\"; this program reads versions 0.2 to 0.8.")
                .arg(version));
    }
    if (!readMarker(r, HeaderMarker)) {
        throw CoverFormatError(QStringLiteral("No file header."));
    }
    r.skip(1);

    const bool v02 = version == QLatin1String("0.2");
    const bool hasB = version >= QLatin1String("0.5");
    const bool hasC = version >= QLatin1String("0.7");
    const bool hasD = version == QLatin1String("0.8");
    QByteArray first = v02 ? records::record02(doc) : records::recordA(doc);
    QByteArray recB = records::recordB(doc);
    QByteArray recC = records::recordC(doc);
    QByteArray recD = records::recordD(doc);
    readRecord(r, r.readI32(), first);
    if (hasB) {
        readRecord(r, r.readI32(), recB);
    }
    if (hasC) {
        readRecord(r, r.readI32(), recC);
        records::applyC(doc, recC);
    }
    if (hasD) {
        readRecord(r, r.readI32(), recD);
        records::applyD(doc, recD);
    }

    QStringList lines;
    if (version >= QLatin1String("0.4") && readTextBlock(r, lines)) {
        doc.note = lines;
    }
    const bool tracksFromFile = hasC && readTextBlock(r, lines);
    if (tracksFromFile) {
        doc.setTrackTexts(lines);
    }
    readPicture(r, doc.picture(Side::Front), 1, done);
    readPicture(r, doc.picture(Side::Back), 2, done);
    if (hasD) {
        readPicture(r, doc.picture(Side::Inlay), 3, done);
    }
    if (!readMarker(r, EndMarker)) {
        throw CoverFormatError(QStringLiteral("I CANNOT FIND END OF FILE"));
    }
    // What only this program keeps lies past the end marker, where the designed reader stops.
    coverext::readBlock(doc, QByteArray::fromRawData(bytes.constData() + r.pos(), r.remaining()),
                        tracksFromFile, notes);

    if (v02) {
        records::apply02(doc, first);
    } else {
        records::applyA(doc, first);
        if (hasB) {
            records::applyB(doc, recB);
        } else {
            doc.titleFont = doc.subtitleFont = doc.backFont = QStringLiteral("Arial");
        }
    }
    doc.dataVersion = version;
}

} // namespace pw
