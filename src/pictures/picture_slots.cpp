// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_slots.h"

#include "pictures/picture_fit.h"
#include "pictures/picture_reader.h"

#include <QFileInfo>

namespace pw {

namespace {

// The fit a new picture of the side gets: the one of the picture it replaces, or on an empty side the
// one chosen there.
PictureFit chosenFit(const PictureSlot& slot) {
    // An empty side has neither a decoded image nor a deferred JPEG, so its stored choice
    // `slot.fit` is kept; otherwise the fit is taken from the picture the side holds now, through
    // `currentFit()`.
    return slot.image.isNull() && !slot.deferred() ? slot.fit : slot.currentFit();
}

} // namespace

// Upper-casing first lets both 'f' and 'F' name the front.
std::optional<Side> sideFromLetter(QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'F':
        return Side::Front;
    case 'B':
        return Side::Back;
    case 'I':
        return Side::Inlay;
    case 'D':
        return Side::Disc;
    default:
        return std::nullopt;
    }
}

std::optional<Side> sideFromName(const QString& name) {
    // An exact, case-sensitive match against each side's `sideName`.
    for (Side side : PictureSides) {
        if (name == QLatin1String(sideName(side))) {
            return side;
        }
    }
    return std::nullopt;
}

void loadPictureFile(CoverDocument& doc, Side side, const QString& path, JpegDecoding decoding) {
    // The file is read before the slot is touched, so a read that throws leaves the side as it
    // was.
    PictureRead read = readPicture(path, decoding == JpegDecoding::Deferred);
    PictureSlot& slot = doc.picture(side);
    // Taken before the slot's image is replaced, because `chosenFit` looks at the picture being
    // replaced.
    const PictureFit fit = chosenFit(slot);
    slot.image = std::move(read.image);
    // The previous picture's original is dropped, so nothing of the old picture is left in the
    // slot.
    slot.original = QImage();
    slot.encoded = std::move(read.encoded);
    slot.encodedKey = slot.image.cacheKey();
    slot.pictureSource = QFileInfo(path).absoluteFilePath();
    // The fit found above is applied to the new picture; per picture_slots.h, a Fill or Fit
    // decodes a deferred JPEG in full.
    setPictureFit(doc, side, fit);
}

void clearPicture(CoverDocument& doc, Side side) {
    doc.picture(side).clear();
}

void setScannedPicture(CoverDocument& doc, Side side, const QImage& image) {
    if (image.isNull()) {
        return;
    }
    PictureSlot& slot = doc.picture(side);
    const PictureFit fit = chosenFit(slot);
    slot.image = image;
    // A scan has no JPEG bytes; without this, an earlier file's bytes would stay with the scanned
    // picture.
    slot.encoded.reset();
    slot.pictureSource = ScannedSource;
    setPictureFit(doc, side, fit);
}

} // namespace pw
