// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include <functional>
#include <QString>
#include <QStringList>

namespace pw {

// Hears now and then how many bytes of a compressed save have been written.
using SaveProgress = std::function<void(qint64 written)>;

// Reads the cover file at `path` (plain, or packed in a cabinet) into `doc`. On failure the error
// is thrown and `doc` is left exactly as it was. Loading a cabinet sets doc.saveType to compressed.
// What a successful load passed over (an unknown or damaged extension block) is added to `notes`.
void loadCoverFile(CoverDocument& doc, const QString& path, QStringList* notes = nullptr);

// Writes `doc` to `path`, plain or compressed as doc.saveType says. The old file at `path` is
// replaced only once the new one is complete and on disk; on failure it is untouched and no
// working file is left behind. `progress` hears how far a compressed save has got.
void saveCoverFile(const CoverDocument& doc, const QString& path, const SaveProgress& progress = {});

} // namespace pw
