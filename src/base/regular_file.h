#pragma once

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

} // namespace pw
