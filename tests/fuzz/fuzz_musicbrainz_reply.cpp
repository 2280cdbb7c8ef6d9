// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes, as a MusicBrainz server could send them, to the reader of disc id replies
// and to everything that is made of a release afterwards: the medium that holds the disc, its track
// titles and the line of the release choice. Any crash, sanitizer report or exception other than the
// program's own errors is a fault.
#include "base/error.h"
#include "tracks/musicbrainz_reply.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<pw::musicbrainz::Release> releases;
    try {
        releases = pw::musicbrainz::parseDiscIdReply(bytes);
    } catch (const pw::Error&) {
        return 0;
    }
    for (const pw::musicbrainz::Release& release : releases) {
        const QString firstDisc = release.media.isEmpty() || release.media.front().discIds.isEmpty()
                                      ? QString()
                                      : release.media.front().discIds.front();
        const int trackCount = release.media.isEmpty() ? 1 : release.media.back().trackCount;
        const int chosen = pw::musicbrainz::matchingMedium(release, firstDisc, trackCount);
        pw::musicbrainz::releaseLine(release, chosen);
        pw::musicbrainz::releaseLine(release, -1);
        for (const pw::musicbrainz::Medium& medium : release.media) {
            pw::musicbrainz::mediumTitles(release, medium);
        }
    }
    return 0;
}
