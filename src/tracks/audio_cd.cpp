// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/audio_cd.h"

#include "tracks/track_list.h"

namespace pw {

QList<TrackEntry> readAudioCdTracks(const QString& drive, const CdDeviceOpener& opener) {
    TCDInfo cd(opener);
    cd.Open(drive);
    const int count = cd.TrackCount();
    QList<TrackEntry> tracks;
    tracks.reserve(count);
    for (int n = 1; n <= count; ++n) {
        QString length = tracklist::lengthText(0, 0);
        try {
            const TMsf msf = cd.TrackLength(n);
            length = tracklist::lengthText(msf.Minutes, msf.Seconds);
        } catch (const CdError&) {
            // One unreadable track does not cost the others: it shows "00:00".
        }
        tracks.append(TrackEntry{tracklist::numberedTitle(n), length, true});
    }
    return tracks;
}

QString audioCdSource(const QString& chosenDrive) {
    return chosenDrive.isEmpty() ? defaultCdDevice() : chosenDrive;
}

} // namespace pw
