// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_records.h"

#include "base/ansi_text.h"
#include "base/byte_io.h"

namespace pw::records {

namespace {

// One length byte and up to `capacity` characters; the bytes after the text stay zero.
void putFixed(QByteArray& rec, qsizetype at, const QString& text, int capacity) {
    // Converts the text to the code page and cuts it to `capacity` bytes, so the length always
    // fits the one byte. For example, "Abc" at 0 puts 3 in rec[0] and the characters in rec[1..3].
    // The caller's zero-filled record keeps the rest of the field zero.
    const QByteArray bytes = toAnsi(text).left(capacity);
    rec[at] = char(bytes.size());
    std::memcpy(rec.data() + at + 1, bytes.constData(), size_t(bytes.size()));
}

// The length byte is read unsigned and capped at `capacity`. A field of capacity 100 whose byte
// says 255 yields only its first 100 characters, and mid() stops at the record's end.
QString getFixed(const QByteArray& rec, qsizetype at, int capacity) {
    const int len = std::min(int(std::uint8_t(rec[at])), capacity);
    return fromAnsi(rec.mid(at + 1, len));
}

// Callers cast signed sizes to uint32, so the bit pattern of the int is what gets stored.
void putI32(QByteArray& rec, qsizetype at, std::uint32_t v) {
    putU32(rec.data() + at, v);
}
std::int32_t i32At(const QByteArray& rec, qsizetype at) {
    return getI32(rec.constData() + at);
}
std::uint32_t u32At(const QByteArray& rec, qsizetype at) {
    return getU32(rec.constData() + at);
}
// Any nonzero byte reads as true, not only 1.
bool flagAt(const QByteArray& rec, qsizetype at) {
    return rec[at] != 0;
}

} // namespace

// Layout: the title at 0 and the subtitle at 256 (1+255 bytes each), the alignments at 512/513,
// the data flags at 514/515, then six four-byte values from 516 to 539. This fills SizeA (540)
// exactly.
QByteArray recordA(const CoverDocument& doc) {
    QByteArray rec(SizeA, '\0');
    putFixed(rec, 0, doc.titleText, 255);
    putFixed(rec, 256, doc.subtitleText, 255);
    rec[512] = char(doc.titleAlignment);
    rec[513] = char(doc.subtitleAlignment);
    rec[514] = char(doc.frontData);
    rec[515] = char(doc.backData);
    putI32(rec, 516, doc.titleColor);
    putI32(rec, 520, doc.subtitleColor);
    putI32(rec, 524, std::uint32_t(doc.titleSize));
    putI32(rec, 528, std::uint32_t(doc.subtitleSize));
    putI32(rec, 532, doc.frontColor);
    putI32(rec, 536, doc.backColor);
    return rec;
}

// Three font fields of 101 bytes each at 0, 101 and 202 end at 303. The three bold flags and the
// spine direction take 303–306, which is SizeB (307).
QByteArray recordB(const CoverDocument& doc) {
    QByteArray rec(SizeB, '\0');
    putFixed(rec, 0, doc.titleFont, 100);
    putFixed(rec, 101, doc.subtitleFont, 100);
    putFixed(rec, 202, doc.backFont, 100);
    rec[303] = char(doc.titleBold);
    rec[304] = char(doc.subtitleBold);
    rec[305] = char(doc.backBold);
    rec[306] = char(doc.spineDirection);
    return rec;
}

// The style takes bytes 0–3 and the two flags bytes 4 and 5; bytes 6 and 7 stay zero.
QByteArray recordC(const CoverDocument& doc) {
    QByteArray rec(SizeC, '\0');
    putI32(rec, 0, std::uint32_t(doc.trackListStyle));
    rec[4] = char(doc.frontTrackList);
    rec[5] = char(doc.backTrackList);
    return rec;
}

QByteArray recordD(const CoverDocument& doc) {
    QByteArray rec(SizeD, '\0');
    putI32(rec, 0, doc.inlayColor);
    rec[4] = char(doc.inlayPrint);
    rec[5] = char(doc.frontBorder);
    rec[6] = char(doc.backBorder);
    rec[7] = char(doc.inlayBorder);
    return rec;
}

// The 0.2 layout has no alignment bytes: the data flags sit at 512/513, 514/515 stay zero, and
// only the title size is kept. It ends at byte 527, the last of Size02 (528).
QByteArray record02(const CoverDocument& doc) {
    QByteArray rec(Size02, '\0');
    putFixed(rec, 0, doc.titleText, 255);
    putFixed(rec, 256, doc.subtitleText, 255);
    rec[512] = char(doc.frontData);
    rec[513] = char(doc.backData);
    putI32(rec, 516, doc.titleColor);
    putI32(rec, 520, doc.subtitleColor);
    putI32(rec, 524, std::uint32_t(doc.titleSize));
    return rec;
}

// Text sizes go through clampTextSize; the alignment bytes are cast as they stand.
void applyA(CoverDocument& doc, const QByteArray& rec) {
    doc.titleText = getFixed(rec, 0, 255);
    doc.subtitleText = getFixed(rec, 256, 255);
    doc.frontData = flagAt(rec, 514);
    doc.backData = flagAt(rec, 515);
    doc.titleColor = u32At(rec, 516);
    doc.subtitleColor = u32At(rec, 520);
    doc.titleSize = clampTextSize(i32At(rec, 524));
    doc.subtitleSize = clampTextSize(i32At(rec, 528));
    doc.titleAlignment = TextAlignment(rec[512]);
    doc.subtitleAlignment = TextAlignment(rec[513]);
    doc.frontColor = u32At(rec, 532);
    doc.backColor = u32At(rec, 536);
}

// A spine direction outside 1–4, such as 0 or 7, becomes 1.
void applyB(CoverDocument& doc, const QByteArray& rec) {
    doc.titleFont = getFixed(rec, 0, 100);
    doc.subtitleFont = getFixed(rec, 101, 100);
    doc.backFont = getFixed(rec, 202, 100);
    doc.titleBold = flagAt(rec, 303);
    doc.subtitleBold = flagAt(rec, 304);
    doc.backBold = flagAt(rec, 305);
    const int direction = std::uint8_t(rec[306]);
    doc.spineDirection = (direction >= 1 && direction <= 4) ? direction : 1;
}

// Only style 1 or 2 is taken; any other stored value leaves the document's own style.
void applyC(CoverDocument& doc, const QByteArray& rec) {
    doc.frontTrackList = flagAt(rec, 4);
    doc.backTrackList = flagAt(rec, 5);
    const std::int32_t style = i32At(rec, 0);
    if (style == 1 || style == 2) {
        doc.trackListStyle = style;
    }
}

void applyD(CoverDocument& doc, const QByteArray& rec) {
    doc.inlayPrint = flagAt(rec, 4);
    doc.inlayColor = u32At(rec, 0);
    doc.frontBorder = flagAt(rec, 5);
    doc.backBorder = flagAt(rec, 6);
    doc.inlayBorder = flagAt(rec, 7);
}

// A 0.2 record holds no alignments and no subtitle size, so these are set to centred and 15.
void apply02(CoverDocument& doc, const QByteArray& rec) {
    doc.titleText = getFixed(rec, 0, 255);
    doc.subtitleText = getFixed(rec, 256, 255);
    doc.frontData = flagAt(rec, 512);
    doc.backData = flagAt(rec, 513);
    doc.titleColor = u32At(rec, 516);
    doc.subtitleColor = u32At(rec, 520);
    doc.titleSize = clampTextSize(i32At(rec, 524));
    doc.titleAlignment = AlignCentre;
    doc.subtitleAlignment = AlignCentre;
    doc.subtitleSize = 15;
}

} // namespace pw::records
