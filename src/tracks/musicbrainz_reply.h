// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// A reply of the MusicBrainz web service that the program cannot use: not JSON, or not the shape the
// service publishes. The message says what was wrong.
class MusicBrainzError : public Error {
public:
    explicit MusicBrainzError(const QString& message) : Error(message, "EMusicBrainzError") {}
};

namespace musicbrainz {

struct Track {
    QString title;
    QString artist; // the track's artist credit, joined as the service writes it
    qint64 lengthMs = -1;
};

struct Medium {
    int position = 0; // from 1 within its release
    QString format;   // "CD", "Enhanced CD", ...; may be empty
    QString title;
    int trackCount = 0;
    QStringList discIds;
    QList<Track> tracks;
};

struct Release {
    QString id; // the release's MBID
    QString title;
    QString artist; // the release's artist credit
    QString date;
    QString country;
    QStringList labels;
    QStringList catalogNumbers;
    QList<Medium> media;
};

// The releases of a disc id lookup (GET /ws/2/discid/<id>?...&fmt=json): those of the disc, or those
// of a table-of-contents match. Throws MusicBrainzError for anything malformed; a reply without
// releases (a stub) gives none.
QList<Release> parseDiscIdReply(const QByteArray& json);

// An artist credit array as one name: each credit's name followed by its join phrase.
QString joinArtistCredit(const QJsonArray& credits);

// The medium of the release that holds the disc: the one listing the disc id, else the first whose
// track count is the disc's; -1 when none does.
int matchingMedium(const Release& release, const QString& discId, int trackCount);

// The track titles of a medium, "Artist - Title" where the track's artist is not the album's.
QStringList mediumTitles(const Release& release, const Medium& medium);

// One line of the release choice: artist, title, date, country, label and catalogue number, format,
// track count, and the medium ("disc 2 of 3") when the release has several.
QString releaseLine(const Release& release, int mediumIndex);

} // namespace musicbrainz
} // namespace pw
