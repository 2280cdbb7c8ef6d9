// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <memory>
#include <QImage>
#include <QString>
#include <QStringList>

namespace pw {

// Reads a picture file, the reader chosen by the file's first bytes (the name does not count): JPEG
// through the JPEG library (decoded at full size to 24-bit colour), bitmaps through the bitmap reader
// of cover files, anything else by the picture formats Qt reads (PNG, GIF, ...). Data that no reader
// knows in a file named ".jpg" or ".jpeg" goes to the JPEG reader, whose failure has a message of its
// own. Throws the reader's error: a file that cannot be opened, "JPEG error #N", a damaged (cut short)
// JPEG, "Bitmap image is not valid", a picture beyond the pixel limit (base/picture_limit.h), a file
// changed by another program while it was read, or a file that is no picture.
QImage readPictureFile(const QString& path);

// A picture file as read: the picture, and for a JPEG its bytes as they were read (the slot keeps
// them, so the file is never read again, and smaller copies are decoded from them).
struct PictureRead {
    QImage image;
    std::shared_ptr<const EncodedPicture> encoded;
};

// Reads as readPictureFile does and keeps a JPEG's bytes. With `deferJpeg` a JPEG's header alone is
// read: `image` stays null, and the picture is decoded when and at the size something draws it.
PictureRead readPicture(const QString& path, bool deferJpeg);

// The name patterns of the further formats readPictureFile takes ("*.png", "*.gif", ...).
QStringList otherPicturePatterns();

// What the user is shown for a failed read: the two JPEG failures the program knows have messages of
// their own; every other error shows its own text.
QString pictureErrorText(const std::exception& error);

} // namespace pw
