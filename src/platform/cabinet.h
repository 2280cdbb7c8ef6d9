// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <functional>
#include <memory>
#include <QIODevice>
#include <QString>

namespace pw {

// A failure of the cabinet layer, carrying that layer's own text.
class CabinetError : public Error {
public:
    explicit CabinetError(const QString& message) : Error(message, "ECabinetError") {}
};

// Microsoft Cabinet archives: one MSZIP folder, no reserved areas, set ID 0.
namespace cabinet {

// Whether the file's content is a cabinet, whatever its name. Throws FileError when it cannot be read
// or is not a regular file (a pipe, a device or a folder is refused before anything waits on it).
bool isCabinet(const QString& path);

// Called now and then while packing with the number of cabinet bytes written so far.
using PackProgress = std::function<void(qint64 written)>;

// Packs `size` bytes read from the file descriptor `sourceFd` (from offset 0), stored as `storedName`
// without the run-after-extraction flag, into a cabinet written to `out` (which must be seekable).
// The 32 KB blocks of the MSZIP folder are each a deflate stream of their own, compressed on every
// core and written in order.
void pack(int sourceFd, qint64 size, const QString& storedName, QIODevice& out,
          const PackProgress& progress = {});
// The same for the file at `sourcePath`.
void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress = {});

// Whether a stored name may be unpacked: no drive, no leading separator, no step up to a parent.
bool isSafeStoredName(const QString& name);

// One file of a cabinet, inflated in memory. A reader going through it once may let go of the pages
// it is done with.
class UnpackedFile {
public:
    explicit UnpackedFile(void* bytes); // takes a GBytes
    ~UnpackedFile();
    UnpackedFile(const UnpackedFile&) = delete;
    UnpackedFile& operator=(const UnpackedFile&) = delete;

    // The file's bytes, without a copy; valid while this object lives.
    QByteArray bytes() const;
    // The reader is done with [begin, end): the whole pages inside it leave the process.
    void release(const char* begin, const char* end);

private:
    void* m_bytes;
};

// Inflates the first file stored as `storedName` (letter case aside) into memory, and nothing else:
// other entries may share its compressed blocks, and are never inflated; nothing is written to disk.
// Its declared size is checked before anything is inflated: beyond what the cabinet's blocks can hold
// (32 KB each), beyond `maxSize` or beyond the memory the system has available, the file is refused
// with a CabinetError. Returns null when the cabinet holds no such file. Cabinet sets spanning several
// files are refused.
std::unique_ptr<UnpackedFile> unpackToMemory(const QString& cabinetPath, const QString& storedName,
                                             qint64 maxSize);

} // namespace cabinet
} // namespace pw
