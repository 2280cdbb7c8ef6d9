#pragma once

#include <functional>
#include <QImage>
#include <QIODevice>

namespace pw {

// Complete Windows bitmap files (file header, info header, colour table, pixels), the form in which
// cover files keep their pictures.
//
// Writing keeps the picture's pixel format where a bitmap file can hold it: 1-bit for mono, 4- or
// 8-bit with the colour table for indexed pictures, 32-bit for pictures with alpha, 24-bit for every
// other one (a decoded JPEG included).
qint64 bmpFileSize(const QImage& image);
// Streams the file row by row, so no second copy of a large picture is made. Throws FileError when
// the device refuses a write.
void writeBmp(const QImage& image, QIODevice& out);

// Reads an uncompressed or bit-field bitmap file of 1, 4, 8, 16, 24 or 32 bits per pixel. Anything
// else, or a file whose parts do not fit in `size` bytes, throws InvalidGraphic. 24-bit files come
// back as BGR888, their own byte order.
//
// `done`, when given, hears every few megabytes which bytes of the pixel rows have been read and
// will not be read again, so that the caller can let go of a mapped file's pages behind the reader.
using BytesDone = std::function<void(const char* begin, const char* end)>;
QImage readBmp(const char* data, qint64 size, const BytesDone& done = {});

} // namespace pw
