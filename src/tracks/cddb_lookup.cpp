// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/cddb_lookup.h"

#include "tracks/cddb_connect.h"
#include "tracks/cddb_reply.h"
#include "tracks/track_list.h"

namespace pw {

LookupStep lookupStep(int queryCode) {
    // Status 200 gives ReadTitles, 210 and 211 give ChooseAlbum, and any other code gives Nothing.
    switch (queryCode) {
    case 200:
        return LookupStep::ReadTitles;
    case 210:
    case 211:
        return LookupStep::ChooseAlbum;
    default:
        return LookupStep::Nothing;
    }
}

void PrepareCDDB(TCDDBConnect& cddb, const QString& identity, const QString& serverText) {
    cddb.setUserName(identity);
    cddb.setHostName(QStringLiteral("freedb"));
    cddb.setClientName(QStringLiteral("freedb"));
    cddb.setServer(serverText.toLower());
}

QStringList titlesAfterQuery(TCDDBConnect& cddb, int code, const QString& text, const AlbumChooser& choose) {
    QStringList titles;
    switch (lookupStep(code)) {
    case LookupStep::ReadTitles:
        // For status 200, QueryDisc has already read the entry, so the titles come without another
        // request.
        cddb.GetTrackTitles(titles);
        break;
    case LookupStep::ChooseAlbum: {
        const QStringList matches = cddb::matchLines(text);
        const std::optional<int> chosen = choose(matches);
        // A chooser that returns nothing or an index outside the match lines ends the lookup with
        // no titles and no read.
        if (chosen && *chosen >= 0 && *chosen < matches.size()) {
            cddb.ReadEntry(matches.at(*chosen));
            cddb.GetTrackTitles(titles);
        }
        break;
    }
    case LookupStep::Nothing:
        break;
    }
    return titles;
}

std::optional<QList<TrackEntry>> lookupTrackTitles(TCDDBConnect& cddb, const QString& drive,
                                                   const QList<TrackEntry>& tracks,
                                                   const AlbumChooser& choose) {
    int code = 0;
    QString text;
    cddb.QueryDisc(drive, code, text);
    const QStringList titles = titlesAfterQuery(cddb, code, text, choose);
    // An empty title list covers a refused choice, an unanswered query and an entry without TTITLE
    // lines. Exceptions from the query or the read pass through to the caller.
    if (titles.isEmpty()) {
        return std::nullopt;
    }
    QList<TrackEntry> named = tracks;
    tracklist::replaceTitlesKeepingLengths(named, titles);
    return named;
}

QString lookupErrorText(const QString& message) {
    // The test compares character codes, so "Timeout" becomes "Timeout." and "why?" becomes
    // "why?.", while "done." and "(none)" stay as they are.
    if (!message.isEmpty() && message.back() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

} // namespace pw
