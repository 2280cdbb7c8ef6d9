// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace pw {

// Refuses, with a FileError, a name that is empty, that does not exist or that names anything but a
// regular file (a pipe, a socket, a device, a folder), before anything opens it: opening a pipe would
// wait for a writer for ever, and reading a device may never end.
void requireRegularFile(const QString& path);

// Refuses a name that came from bytes which were not valid text in the system's encoding: Qt decodes
// such bytes as U+FFFD, and the name encoded again would name another file. A name holding U+FFFD is
// taken only when a file of exactly that name exists.
void requireNameOfItsOwn(const QString& path);

// The whole content of a small regular file, such as a configuration file read at start-up; nothing
// when it is absent, cannot be read, is anything but a regular file (a pipe, a device, a folder: they
// are never opened for reading, so nothing waits) or holds more than `maxBytes`.
std::optional<QByteArray> readSmallRegularFile(const QString& path, qint64 maxBytes);

// Whether the files QSettings would read for the organisation and application (the application's own
// when left empty) are each absent or a regular file of at most a megabyte. QSettings reads them whole
// with no such check: a pipe there would keep the program from ever starting, /dev/zero would fill its
// memory. Where this is false, settings are neither read nor written and their defaults hold.
bool settingsFilesAreSafe(const QString& organization = {}, const QString& application = {});

} // namespace pw
