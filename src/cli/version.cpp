// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/version.h"

#include "base/error.h"
#include "cli/file_version_record.h"
#include "document/mapped_file.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pw {

QString versionText() {
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(PW_VERSION_MAJOR)
        .arg(PW_VERSION_MINOR)
        .arg(PW_VERSION_RELEASE)
        .arg(PW_VERSION_BUILD);
}

QString FileVersionText(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        return {}; // absent, a folder, a device or a pipe
    }
    try {
        // Mapped, not read: the reader touches only the headers and the record. A file shortened by
        // another program meanwhile reads as zeros past its end and has no record.
        const MappedFile file(fileName, fileName);
        if (!file.isMapped()) {
            return {};
        }
        const QString text = FileVersionRecord::read(QByteArrayView(file.bytes())).text();
        return file.changedWhileRead() ? QString() : text;
    } catch (const Error&) {
        return {};
    }
}

QString programVersionText() {
    const QString recorded = FileVersionText(QCoreApplication::applicationFilePath());
    return recorded.isEmpty() ? versionText() : recorded;
}

} // namespace pw
