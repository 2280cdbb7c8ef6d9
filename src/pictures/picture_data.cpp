// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_data.h"

#include "base/error.h"
#include "pictures/picture_reader.h"

#include <QFile>
#include <QTemporaryDir>

namespace pw {
namespace {

// The name a server's picture is given by its first bytes; anything unknown is read as a JPEG, which
// is what the cover servers send.
QString fileNameFor(const QByteArray& data) {
    if (data.startsWith("\x89PNG")) {
        return QStringLiteral("cover.png");
    }
    if (data.startsWith("GIF8")) {
        return QStringLiteral("cover.gif");
    }
    return QStringLiteral("cover.jpg");
}

} // namespace

QImage readPictureData(const QByteArray& data) {
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        throw FileError(QStringLiteral("Cannot make a temporary folder for the picture. %1").arg(dir.errorString()));
    }
    const QString path = dir.filePath(fileNameFor(data));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        throw FileError(QStringLiteral("Cannot write the picture to \"%1\". %2").arg(path, file.errorString()));
    }
    file.close();
    return readPictureFile(path);
}

} // namespace pw
