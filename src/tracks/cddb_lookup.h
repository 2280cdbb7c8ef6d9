// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

class TCDDBConnect;

// Which of several matching albums to read: an index into the match lines, or none to stop there.
using AlbumChooser = std::function<std::optional<int>(const QStringList& matchLines)>;

// What a lookup does with the status of its query.
enum class LookupStep { ReadTitles, ChooseAlbum, Nothing };
LookupStep lookupStep(int queryCode);

// Sets the identity and the server of a lookup: the e-mail address as user name, "freedb" as host and
// client, the server box's text in lower case.
void PrepareCDDB(TCDDBConnect& cddb, const QString& identity, const QString& serverText);

// The titles a lookup gets after its query answered `code` with `text`: those of the exact match,
// of the album `choose` picks among several (one more read), or none.
QStringList titlesAfterQuery(TCDDBConnect& cddb, int code, const QString& text, const AlbumChooser& choose);

// The whole lookup for the disc in `drive`: the track list with the fetched titles, or nothing when
// there are no titles to set.
std::optional<QList<TrackEntry>> lookupTrackTitles(TCDDBConnect& cddb, const QString& drive,
                                                   const QList<TrackEntry>& tracks,
                                                   const AlbumChooser& choose);

// A lookup's error as the error box shows it: a full stop added when the last character sorts after
// one.
QString lookupErrorText(const QString& message);

} // namespace pw
