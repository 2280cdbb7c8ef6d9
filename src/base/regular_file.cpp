#include "base/regular_file.h"

#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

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

} // namespace pw
