// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
#include <QImage>
#include <QString>

namespace pw {

// The text a scanned picture leaves in its side's pictureSource.
inline const QString ScannedSource = QStringLiteral("//scan");

// The side a picture command names by its letter (F, B, I, D), or by its name on the command line
// (front, back, inlay, disc); nothing for anything else.
std::optional<Side> sideFromLetter(QChar letter);
std::optional<Side> sideFromName(const QString& name);

// How much of a JPEG a picture command decodes when it reads the file.
enum class JpegDecoding {
    Full,    // the whole picture at once
    Deferred // its header alone; the slot holds the JPEG and whatever draws it decodes the size it needs
};

// Reads the file into a new picture and, only when that succeeds, makes it the side's picture with the
// file's full path as its source; a JPEG's bytes stay with the slot. A failed read throws and leaves the
// document as it was. A side that fits its picture (Fill, Fit) fits the new one the same way (a deferred
// picture is then decoded in full).
void loadPictureFile(CoverDocument& doc, Side side, const QString& path,
                     JpegDecoding decoding = JpegDecoding::Full);

// Empties the side: no picture, empty source.
void clearPicture(CoverDocument& doc, Side side);

// Makes a scanned image the side's picture (source "//scan"), fitted as the side's picture was. A null
// image changes nothing.
void setScannedPicture(CoverDocument& doc, Side side, const QImage& image);

} // namespace pw
