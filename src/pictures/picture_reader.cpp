#include "pictures/picture_reader.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "document/bmp_reader.h"
#include "platform/jpeg_decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pw {

namespace {

// The file's bytes: mapped where the system allows it, read in otherwise.
class FileBytes {
public:
    explicit FileBytes(const QString& path) : m_file(path) {
        requireRegularFile(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(path), m_file.errorString()));
        }
        const qint64 size = m_file.size();
        if (size > 0) {
            if (uchar* p = m_file.map(0, size)) {
                m_view = QByteArrayView(reinterpret_cast<const char*>(p), size);
                return;
            }
        }
        m_copy = m_file.readAll();
        if (m_file.error() != QFileDevice::NoError) {
            throw ReadError();
        }
        m_view = QByteArrayView(m_copy);
    }

    QByteArrayView view() const { return m_view; }

private:
    QFile m_file;
    QByteArray m_copy;
    QByteArrayView m_view;
};

bool isJpegName(const QString& suffix) {
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

QImage readOther(const QString& path, const FileBytes& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.view().data(), bytes.view().size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A JPEG or a bitmap under another name still goes through our own readers.
    if (reader.format() == "jpeg" || reader.format() == "jpg") {
        return decodeJpeg(bytes.view());
    }
    if (reader.format() == "bmp") {
        return readBmp(bytes.view().data(), bytes.view().size());
    }
    QImage img = reader.read();
    if (img.isNull()) {
        throw Error(QStringLiteral("\"%1\" is not a picture Platterwise can read (%2).")
                        .arg(QDir::toNativeSeparators(path), reader.errorString()),
                    "EInvalidGraphic");
    }
    return img;
}

} // namespace

QImage readPictureFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const FileBytes bytes(path);
    if (isJpegName(suffix)) {
        return decodeJpeg(bytes.view());
    }
    if (suffix == QLatin1String("bmp")) {
        return readBmp(bytes.view().data(), bytes.view().size());
    }
    return readOther(path, bytes);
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
