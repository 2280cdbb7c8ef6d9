// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_reader.h"

#include "base/error.h"
#include "base/picture_limit.h"
#include "base/regular_file.h"
#include "document/bmp_reader.h"
#include "document/mapped_file.h"
#include "pictures/library_warnings.h"
#include "platform/jpeg_decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pw {

namespace {

// The file's bytes: mapped where the system allows it (guarded against the file being shortened by
// another program meanwhile), read in otherwise.
class FileBytes {
public:
    explicit FileBytes(const QString& path) : m_file(regularFile(path), path) {
        if (m_file.isMapped()) {
            m_view = QByteArrayView(m_file.bytes());
            return;
        }
        m_copy = m_file.file().readAll();
        if (m_file.file().error() != QFileDevice::NoError) {
            throw ReadError();
        }
        m_view = QByteArrayView(m_copy);
    }

    QByteArrayView view() const { return m_view; }
    bool changedWhileRead() const { return m_file.changedWhileRead(); }

private:
    static const QString& regularFile(const QString& path) {
        requireRegularFile(path); // a pipe would block, a device may never end
        return path;
    }

    MappedFile m_file;
    QByteArray m_copy;
    QByteArrayView m_view;
};

bool isJpegName(const QString& suffix) {
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

enum class Kind { Jpeg, Bitmap, Other };

// The reader is chosen by the file's first bytes, never by its name.
Kind kindOf(QByteArrayView bytes) {
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF) {
        return Kind::Jpeg;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return Kind::Bitmap;
    }
    return Kind::Other;
}

[[noreturn]] void notAPicture(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("\"%1\" is not a picture Platterwise can read (%2).")
                    .arg(QDir::toNativeSeparators(path), reason),
                "EInvalidGraphic");
}

[[noreturn]] void truncatedPicture(const QString& path) {
    throw Error(QStringLiteral("The picture file \"%1\" is damaged: its data ends before the picture does.")
                    .arg(QDir::toNativeSeparators(path)),
                "EInvalidGraphic");
}

// Everything else Qt reads (PNG, GIF, ...), with its allocation limit raised to the picture limit the
// other readers use and the declared size checked first.
QImage readOther(const QString& path, QByteArrayView bytes) {
    const LibraryWarningsMuted muted; // the outcome is the read's result or its error
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (reader.format().isEmpty()) {
        notAPicture(path, QStringLiteral("its content is no picture format Platterwise knows"));
    }
    const QSize declared = reader.size();
    if (declared.isValid()) {
        requirePictureWithinLimit(declared.width(), declared.height());
    }
    // Four bytes a pixel, in megabytes, as Qt counts them.
    QImageReader::setAllocationLimit(int(std::min<qint64>(maxPicturePixels() * 4 / (1024 * 1024) + 1, 1 << 30)));
    QImage img = reader.read();
    if (img.isNull()) {
        notAPicture(path, reader.errorString());
    }
    return img;
}

QImage readBytes(const QString& path, QByteArrayView bytes) {
    switch (kindOf(bytes)) {
    case Kind::Jpeg:
        try {
            return decodeJpeg(bytes);
        } catch (const JpegTruncated&) {
            truncatedPicture(path);
        }
    case Kind::Bitmap:
        // Too short for the file header and the smallest bitmap header: no bitmap at all.
        if (bytes.size() < 14 + 12 && isJpegName(QFileInfo(path).suffix().toLower())) {
            return decodeJpeg(bytes);
        }
        return readBmp(bytes.data(), bytes.size());
    case Kind::Other:
        break;
    }
    // A name that promises a JPEG keeps the JPEG reader's own failure for data that no reader knows.
    if (isJpegName(QFileInfo(path).suffix().toLower())) {
        QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const bool noOtherFormat = [&buffer] {
            const LibraryWarningsMuted muted;
            return QImageReader(&buffer).format().isEmpty();
        }();
        if (noOtherFormat) {
            return decodeJpeg(bytes);
        }
    }
    return readOther(path, bytes);
}

} // namespace

PictureRead readPicture(const QString& path, bool deferJpeg) {
    const FileBytes bytes(path);
    // A file shortened by another program while it is read yields zeros past its new end: whatever the
    // reader made of them, the read fails as a changed file.
    PictureRead read;
    try {
        if (kindOf(bytes.view()) == Kind::Jpeg) {
            auto encoded = std::make_shared<EncodedPicture>();
            encoded->bytes = bytes.view().toByteArray();
            encoded->path = path;
            if (deferJpeg) {
                try {
                    encoded->size = jpegSize(encoded->bytes);
                } catch (const JpegTruncated&) {
                    truncatedPicture(path); // a file too short for the blocks its header declares
                }
            } else {
                read.image = readBytes(path, encoded->bytes);
                encoded->size = read.image.size();
            }
            read.encoded = std::move(encoded);
        } else {
            read.image = readBytes(path, bytes.view());
        }
    } catch (const Error&) {
        if (!bytes.changedWhileRead()) {
            throw;
        }
    }
    if (bytes.changedWhileRead()) {
        throw ReadError(QStringLiteral("The file \"%1\" was changed by another program while it was being read.")
                            .arg(QDir::toNativeSeparators(path)));
    }
    return read;
}

QImage readPictureFile(const QString& path) {
    return readPicture(path, false).image;
}

QStringList otherPicturePatterns() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        if (!isJpegName(suffix) && suffix != QLatin1String("bmp")) {
            patterns << QStringLiteral("*.") + suffix;
        }
    }
    return patterns;
}

QString pictureErrorText(const std::exception& error) {
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error)) {
        if (jpeg->code() == 53) {
            return QStringLiteral("Nedostatek paměti pro JPG soubor.\n\rZkuste obrázek zmenšit ve vašem "
                                  "grafickém software.");
        }
        if (jpeg->code() == 51) {
            return QStringLiteral("Nepřítomnost kvantizační matice v JPG soubor.");
        }
    }
    return errorMessage(error);
}

} // namespace pw
