// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <functional>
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

// Packs the file at `sourcePath`, stored as `storedName` without the run-after-extraction flag,
// into a cabinet written to `out` (which must be seekable).
void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress = {});

// Whether a stored name may be unpacked: no drive, no leading separator, no step up to a parent.
bool isSafeStoredName(const QString& name);

// Unpacks the first file stored as `storedName` (letter case aside) into `folder` under that name, and
// nothing else: other entries may share its compressed blocks, and are never written. `folder` is one
// the caller has just created for this alone (the layer follows links it finds there). Before writing,
// the file's declared size is checked against the space the folder has left. Returns false when the
// cabinet holds no such file. Cabinet sets spanning several files are refused.
bool unpackFile(const QString& cabinetPath, const QString& storedName, const QString& folder);

} // namespace cabinet
} // namespace pw
