// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"
#include "tracks/disc_lookup.h"
#include "tracks/musicbrainz_client.h"

namespace pw::cli {

// The MusicBrainz settings the designer and the command line share: the servers of the user's
// settings ("musicBrainzServer", "coverArtServer"), the proxy of "cddb.cfg" and, as the contact, its
// "email" key or else the home-page setting.
MusicBrainzSettings musicBrainzSettings();

// The version every request names in its product header: major.minor.release.
QString userAgentVersion();

// Reads the fetched pictures of a result through the picture reader. A picture that cannot be read is
// dropped and its error text returned, as the designer shows it.
QStringList readFetchedPictures(DiscLookupResult& result);

// --musicbrainz DEVICE [--musicbrainz-server URL] [--cover-art-server URL] [--release N] [--cover-art]
// [--set-title]: names the tracks from MusicBrainz. Several releases without --release end the run
// with AlbumChoiceNeeded, carrying the release lines.
void musicBrainzLookup(BatchJob& job);
void checkMusicBrainzOptions(const QCommandLineParser& parser);

// --cd-text DEVICE [--set-title]: names the tracks from the disc's CD-TEXT; a disc without is an error.
void cdTextLookup(BatchJob& job);
void checkCdTextOptions(const QCommandLineParser& parser);

} // namespace pw::cli
