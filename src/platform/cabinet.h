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

// Whether the file's content is a cabinet, whatever its name. Throws FileError when it cannot be read.
bool isCabinet(const QString& path);

// Called now and then while packing with the number of cabinet bytes written so far.
using PackProgress = std::function<void(qint64 written)>;

// Packs the file at `sourcePath`, stored as `storedName` without the run-after-extraction flag,
// into a cabinet written to `out` (which must be seekable).
void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress = {});

// Whether a stored name may be unpacked: no drive, no leading separator, no step up to a parent.
bool isSafeStoredName(const QString& name);

// Unpacks every file of the cabinet whose name is safe into `folder`, which the caller has just
// created for this alone (the layer follows links it finds there). Unsafe names are skipped.
void unpack(const QString& cabinetPath, const QString& folder);

} // namespace cabinet
} // namespace pw
