#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace pw {

// Reads a picture file, the kind chosen by the name's extension: ".jpg" and ".jpeg" through the JPEG
// library (decoded at full size to 24-bit colour), ".bmp" through the bitmap reader of cover files,
// any other name by the picture formats Qt reads (PNG, GIF, ...). Throws the reader's error: a file
// that cannot be opened, "JPEG error #N", "Bitmap image is not valid", or an unknown format.
QImage readPictureFile(const QString& path);

// The name patterns of the further formats readPictureFile takes ("*.png", "*.gif", ...).
QStringList otherPicturePatterns();

// What the user is shown for a failed read: the two JPEG failures the program knows have messages of
// their own; every other error shows its own text.
QString pictureErrorText(const std::exception& error);

} // namespace pw
