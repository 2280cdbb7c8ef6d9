#pragma once

#include <QString>

namespace pw {

// Refuses, with a FileError, a name that is empty, that does not exist or that names anything but a
// regular file (a pipe, a socket, a device, a folder), before anything opens it: opening a pipe would
// wait for a writer for ever, and reading a device may never end.
void requireRegularFile(const QString& path);

} // namespace pw
