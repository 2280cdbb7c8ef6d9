#pragma once

#include "document/cover_document.h"

#include <QString>

namespace pw {

// Reads the cover file at `path` (plain, or packed in a cabinet) into `doc`. On failure the error
// is thrown and `doc` is left exactly as it was.
void loadCoverFile(CoverDocument& doc, const QString& path);

// Writes `doc` to `path`, plain or compressed as doc.saveType says. The old file at `path` is
// replaced only once the new one is complete.
void saveCoverFile(const CoverDocument& doc, const QString& path);

} // namespace pw
