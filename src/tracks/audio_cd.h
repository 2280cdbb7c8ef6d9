// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "tracks/cd_info.h"

#include <QList>

namespace pw {

// The tracks of the disc in a drive or disc image as "Read Audio CD" makes them: "Track 01",
// "Track 02", ... with lengths "mm:ss" (frames dropped), all printed (a new list with nothing to print
// would give an empty listing; the disc lookups take these too). Throws CdError when the disc cannot
// be opened or its track count read; a track whose length cannot be read gets "00:00".
QList<TrackEntry> readAudioCdTracks(const QString& drive, const CdDeviceOpener& opener = openCdDevice);

// The drive "Read Audio CD" reads: the chosen one, or the system's default CD drive without a choice.
QString audioCdSource(const QString& chosenDrive);

} // namespace pw
