// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QByteArray>
#include <QImage>

namespace pw {

// Reads a picture that arrived as bytes (a cover fetched from a server) through the picture reader, as
// if the user had chosen it as a file: a JPEG by its ".jpg" name, a PNG or GIF by theirs; so the same
// errors come of the same data. Throws what readPictureFile throws; a reply that starts as none of
// them (empty, a TIFF, an SVG drawing, a web page) is an error that says what it is.
QImage readPictureData(const QByteArray& data);

} // namespace pw
