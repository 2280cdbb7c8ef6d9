// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <functional>
#include <QByteArray>
#include <QString>

namespace pw {

// Reads the picture file a JSON object names by "path" into a side's slot (source set), or throws with
// the text the user is shown for it.
using PictureFileReader = std::function<PictureSlot(const QString& path)>;

// Sets every field a JSON object in the form of the --dump output holds: the same keys and the same
// value forms (see documentToJson). Keys left out keep their values; "fileName" and "dataVersion" say
// where the document came from and are taken without effect. "tracks" replaces the track list as it
// stands (a left-out "length" is "00:00", a left-out "print" is true). In "pictures", a side is null
// (no picture), {"path": FILE} (read through `readPicture`), or its dump as it stands (kept when the
// source is the side's own, read from the source otherwise). An unknown key, a wrong type or a value
// out of range is a ValueError naming the key ("tracks[2].length", "pictures.front"), and then nothing
// is set.
void applyDocumentJson(CoverDocument& doc, const QByteArray& json, const PictureFileReader& readPicture);

} // namespace pw
