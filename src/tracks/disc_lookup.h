// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "platform/cd_device.h"
#include "tracks/musicbrainz_client.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// What the user asks of a title lookup besides the track titles.
struct DiscLookupOptions {
    bool setTitle = false;    // the album title into the cover's title
    bool setSubtitle = false; // the album artist into the subtitle
    bool frontPicture = false;
    bool backPicture = false;
};

// One release a disc lookup offers, with the medium that holds the disc (-1: none has its track count).
struct ReleaseCandidate {
    musicbrainz::Release release;
    int medium = -1;
    QString line; // as the choice lists it
};

// Picks among several releases and settles the options (the dialog, or --release on the command
// line): the index of the release, or nothing to stop without a change.
struct ReleaseChoice {
    int release = 0;
    DiscLookupOptions options;
};
using ReleaseChooser =
    std::function<std::optional<ReleaseChoice>(const QList<ReleaseCandidate>&, const DiscLookupOptions& defaults)>;

// A picture a lookup brought: its bytes as the server sent them, and the decoded image once the
// caller has read them through the picture reader.
struct FetchedPicture {
    Side side = Side::Front;
    QByteArray data;
    QString source; // the address it came from, kept as the side's pictureSource
    QImage image;
};

// Everything one lookup changes, applied in one step by applyDiscLookup.
struct DiscLookupResult {
    QList<TrackEntry> tracks; // the whole new track list
    std::optional<QString> titleText;
    std::optional<QString> subtitleText;
    QList<FetchedPicture> pictures;
    QStringList notes; // what the status bar says about it ("The release has no front picture.")
};

// The outcome of a lookup: a result to apply, or nothing with the reason for the status bar.
struct DiscLookupOutcome {
    std::optional<DiscLookupResult> result;
    QString message;
};

// The tracks a lookup names: the document's own when they are as many as the disc's, else the disc's
// as "Read Audio CD" reads them.
QList<TrackEntry> tracksForDisc(const QList<TrackEntry>& current, int discTrackCount, const QString& drive,
                                const CdDeviceOpener& opener);

// Sets the titles in order, keeping each track's length and print flag; an empty title keeps the old.
void setTitlesKeepingTracks(QList<TrackEntry>& tracks, const QStringList& titles);

// The MusicBrainz lookup of the disc in `drive`: identify it, ask the service, choose the release
// (without asking when there is one), check the medium's track count against the disc's (an Error
// when they differ), take titles, album and artist, and fetch the pictures asked for. Throws CdError,
// HttpError, HttpCancelled, MusicBrainzError or Error; nothing of the document is changed here.
DiscLookupOutcome lookupMusicBrainz(MusicBrainzClient& client, const QString& drive, const CoverDocument& doc,
                                    const DiscLookupOptions& defaults, const ReleaseChooser& choose,
                                    const CdDeviceOpener& opener = openCdDevice);

// The same from the disc's CD-TEXT. `choose` is offered the album as the one candidate (no medium,
// no pictures) so that the user may take the album title and artist too. Throws CdError; a disc
// without CD-TEXT gives no result and says so.
DiscLookupOutcome lookupCdText(const QString& drive, const CoverDocument& doc, const DiscLookupOptions& defaults,
                               const ReleaseChooser& choose, const CdDeviceOpener& opener = openCdDevice);

// The status bar's note for a disc that carries CD-TEXT, or an empty text.
QString cdTextNotice(const QString& drive, const CdDeviceOpener& opener = openCdDevice);

// Applies a result to the document: tracks, title, subtitle and the pictures that were read.
void applyDiscLookup(CoverDocument& doc, const DiscLookupResult& result);

// The message of a disc without CD-TEXT.
QString noCdTextMessage(const QString& drive);

} // namespace pw
