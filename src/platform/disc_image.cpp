// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/disc_image.h"

#include "base/regular_file.h"
#include "platform/cd_device.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace pw {
namespace {

constexpr qint64 MaxSheetSize = 1 << 20;

// The sheet's bytes as Latin-1 text, so that names go back to bytes unchanged. Only a regular file
// of at most a megabyte is read: a pipe or a device would never end.
QString readSheet(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.size() > MaxSheetSize)) {
        throw CdError(info.isFile() ? QStringLiteral("\"%1\" is too large for a disc image's sheet.").arg(path)
                                    : QStringLiteral("The disc image \"%1\" is not a regular file.").arg(path));
    }
    const std::optional<QByteArray> bytes = readSmallRegularFile(path, MaxSheetSize);
    if (!bytes) {
        throw CdError(QStringLiteral("Cannot read the disc image \"%1\".").arg(path));
    }
    return QString::fromLatin1(*bytes);
}

// A name relative to the sheet's folder. Sheets written on other systems often carry a Windows path
// or another letter case: when the name is not found as written, the file of that name (in any case)
// beside the sheet is taken.
QString resolvedName(const QString& latin1Name, const QDir& folder) {
    const QString name = QFile::decodeName(latin1Name.toLatin1());
    const QString asWritten = QDir::cleanPath(folder.absoluteFilePath(name));
    if (QFileInfo::exists(asWritten)) {
        return asWritten;
    }
    const QString leaf = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\:]"))) + 1);
    const QStringList found = folder.entryList({leaf}, QDir::Files);
    return found.size() == 1 ? folder.absoluteFilePath(found.front()) : asWritten;
}

void requireFile(const QString& dataPath, const QString& sheetPath) {
    const QFileInfo info(dataPath);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe as data file: reading it could take for ever, or a device's data.
        throw CdError(QStringLiteral("The data file \"%1\" of the disc image \"%2\" is not a regular file.")
                          .arg(dataPath, sheetPath));
    }
    if (!info.isFile()) {
        throw CdError(QStringLiteral("The data file \"%1\" of the disc image \"%2\" does not exist.")
                          .arg(dataPath, sheetPath));
    }
}

} // namespace

DiscImage::DiscImage(const QString& sheetPath)
    : m_sheetPath(QFileInfo(sheetPath).absoluteFilePath()), m_dir(std::make_unique<QTemporaryDir>()) {
    const QFileInfo sheet(m_sheetPath);
    if (sheet.exists() && !sheet.isFile()) {
        throw CdError(QStringLiteral("The disc image \"%1\" is not a regular file.").arg(sheetPath));
    }
    if (!sheet.isFile()) {
        throw CdError(QStringLiteral("The disc image \"%1\" does not exist.").arg(sheetPath));
    }
    if (!m_dir->isValid()) {
        throw CdError(QStringLiteral("Cannot create a working folder: %1").arg(m_dir->errorString()));
    }
    m_toc = sheetPath.endsWith(QStringLiteral(".toc"), Qt::CaseInsensitive);
    if (m_toc) {
        prepareToc();
    } else {
        prepareCue();
    }
}

DiscImage::~DiscImage() = default;

// FILE "name" BINARY, or FILE name BINARY for a name without spaces.
void DiscImage::prepareCue() {
    static const QRegularExpression fileLine(QStringLiteral("^\\s*FILE\\s+(?:\"([^\"]*)\"|(\\S+))"),
                                             QRegularExpression::MultilineOption |
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString text = readSheet(m_sheetPath);
    const QDir folder = QFileInfo(m_sheetPath).absoluteDir();
    QSet<QString> names;
    for (auto it = fileLine.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names.insert(resolvedName(m.hasCaptured(1) ? m.captured(1) : m.captured(2), folder));
    }
    if (names.size() > 1) {
        throw CdError(QStringLiteral("The CUE sheet \"%1\" names %2 data files; only disc images with "
                                     "one data file can be read.")
                          .arg(m_sheetPath)
                          .arg(names.size()));
    }
    const QString base = QFileInfo(m_sheetPath).completeBaseName();
    m_dataPath = names.isEmpty() ? folder.filePath(base + QStringLiteral(".bin")) : *names.begin();
    if (names.isEmpty() && !QFileInfo(m_dataPath).isFile()) {
        throw CdError(QStringLiteral("The CUE sheet \"%1\" names no data file.").arg(m_sheetPath));
    }
    requireFile(m_dataPath, m_sheetPath);
    m_libraryPath = m_dir->filePath(base + QStringLiteral(".cue"));
    if (!QFile::link(m_sheetPath, m_libraryPath) ||
        !QFile::link(m_dataPath, m_dir->filePath(base + QStringLiteral(".bin")))) {
        throw CdError(QStringLiteral("Cannot prepare the disc image \"%1\".").arg(m_sheetPath));
    }
}

// FILE/AUDIOFILE/DATAFILE "name" ...: each name is made absolute against the sheet's folder.
void DiscImage::prepareToc() {
    static const QRegularExpression fileRef(
        QStringLiteral("\\b((?:AUDIO|DATA)?FILE\\s+)\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    const QString text = readSheet(m_sheetPath);
    const QDir folder = QFileInfo(m_sheetPath).absoluteDir();
    QString rewritten;
    qsizetype last = 0;
    for (auto it = fileRef.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = resolvedName(m.captured(2), folder);
        requireFile(path, m_sheetPath);
        const QString bytes = QString::fromLatin1(QFile::encodeName(path));
        if (bytes.contains(QLatin1Char('"')) || bytes.contains(QLatin1Char('\\'))) {
            throw CdError(
                QStringLiteral("The data file name \"%1\" cannot be read from a TOC file.").arg(path));
        }
        rewritten += text.mid(last, m.capturedStart(2) - last) + bytes;
        last = m.capturedEnd(2);
        if (m_dataPath.isEmpty()) {
            m_dataPath = path;
        }
    }
    rewritten += text.mid(last);
    m_libraryPath = m_dir->filePath(QFileInfo(m_sheetPath).completeBaseName() + QStringLiteral(".toc"));
    QFile out(m_libraryPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(rewritten.toLatin1()) != rewritten.size()) {
        throw CdError(QStringLiteral("Cannot prepare the disc image \"%1\".").arg(m_sheetPath));
    }
}

QString DiscImage::userText(QString libraryMessage) const {
    libraryMessage.replace(m_libraryPath, m_sheetPath);
    return libraryMessage.replace(m_dir->path() + QLatin1Char('/'), QString());
}

} // namespace pw
