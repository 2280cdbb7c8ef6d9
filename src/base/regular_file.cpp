// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/regular_file.h"

#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

void requireNameOfItsOwn(const QString& path) {
    if (!path.contains(QChar(QChar::ReplacementCharacter))) {
        return;
    }
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        return;
    }
    throw FileError(QStringLiteral("The file name \"%1\" is not valid text in the system's encoding, so it "
                                   "would name another file. Rename the file or choose another name.")
                        .arg(QDir::toNativeSeparators(path)));
}

void requireRegularFile(const QString& path) {
    if (path.isEmpty()) {
        throw FileError(QStringLiteral("No file name was given."));
    }
    requireNameOfItsOwn(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISREG(st.st_mode)) {
        throw FileError(QStringLiteral("\"%1\" is not a regular file.").arg(QDir::toNativeSeparators(path)));
    }
}

std::optional<QByteArray> readSmallRegularFile(const QString& path, qint64 maxBytes) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Opened without waiting (a pipe would wait for a writer) and checked on the descriptor itself, so
    // that a file swapped for a pipe between a check and the open cannot block the program either.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        // Read to the end, which may lie past the size seen above should the file grow meanwhile.
        QByteArray data;
        data.reserve(qsizetype(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 || data.size() + n > maxBytes) {
                break;
            }
            if (n == 0) {
                bytes = std::move(data);
                break;
            }
            data.append(chunk, n);
        }
    }
    ::close(fd);
    return bytes;
}

bool settingsFilesAreSafe(const QString& organization, const QString& application) {
    QString org = organization.isEmpty() && application.isEmpty() ? QCoreApplication::organizationName()
                                                                   : organization;
    const QString app = application.isEmpty() ? QCoreApplication::applicationName() : application;
    if (org.isEmpty()) {
        org = QStringLiteral("Unknown Organization"); // as QSettings names it
    }
    const QStringList names{org + QLatin1Char('/') + app + QStringLiteral(".conf"), org + QStringLiteral(".conf")};
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        for (const QString& name : names) {
            struct stat st {};
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
            if (::stat(path.constData(), &st) != 0) {
                continue; // absent (or unreachable, which QSettings skips too)
            }
            if (!S_ISREG(st.st_mode) || st.st_size > 1024 * 1024) {
                return false;
            }
        }
    }
    return true;
}

} // namespace pw
