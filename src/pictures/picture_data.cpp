// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_data.h"

#include "base/error.h"
#include "pictures/picture_reader.h"

#include <QFile>
#include <QTemporaryDir>

namespace pw {
namespace {

// The name a server's picture is given by its first bytes, for the kinds a cover server sends; nothing
// for anything else.
QString fileNameFor(const QByteArray& data) {
    if (data.startsWith("\xFF\xD8\xFF")) {
        return QStringLiteral("cover.jpg");
    }
    if (data.startsWith("\x89PNG")) {
        return QStringLiteral("cover.png");
    }
    if (data.startsWith("GIF8")) {
        return QStringLiteral("cover.gif");
    }
    return {};
}

// What a reply that is no picture is, as far as its first bytes tell.
QString whatItIs(const QByteArray& data) {
    const QByteArray head = data.left(512).trimmed().toLower();
    if (data.isEmpty()) {
        return QStringLiteral("it is empty");
    }
    if (head.startsWith("ii*") || head.startsWith("mm\0*")) {
        return QStringLiteral("it is a TIFF picture");
    }
    if (head.startsWith('<') && head.contains("<svg")) {
        return QStringLiteral("it is an SVG drawing");
    }
    if (head.startsWith('<') && (head.contains("<html") || head.contains("<!doctype html"))) {
        return QStringLiteral("it is a web page");
    }
    if (head.startsWith('<')) {
        return QStringLiteral("it is XML text");
    }
    if (head.startsWith("riff") && head.mid(8, 4) == "webp") {
        return QStringLiteral("it is a WebP picture");
    }
    return QStringLiteral("%1 bytes that are no JPEG, PNG or GIF picture").arg(data.size());
}

} // namespace

QImage readPictureData(const QByteArray& data) {
    const QString name = fileNameFor(data);
    if (name.isEmpty()) {
        throw Error(QStringLiteral("The server's picture cannot be read: %1.").arg(whatItIs(data)),
                    "EInvalidGraphic");
    }
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        throw FileError(QStringLiteral("Cannot make a temporary folder for the picture. %1").arg(dir.errorString()));
    }
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        throw FileError(QStringLiteral("Cannot write the picture to \"%1\". %2").arg(path, file.errorString()));
    }
    file.close();
    return readPictureFile(path);
}

} // namespace pw
