// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/http_client.h"
#include "tracks/disc_id.h"
#include "tracks/musicbrainz_reply.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace pw {

// The defaults of the two servers: the public MusicBrainz web service and the Cover Art Archive.
inline constexpr const char* DefaultMusicBrainzServer = "https://musicbrainz.org";
inline constexpr const char* DefaultCoverArtServer = "https://coverartarchive.org";

struct MusicBrainzSettings {
    QString server = QString::fromLatin1(DefaultMusicBrainzServer);
    QString coverArtServer = QString::fromLatin1(DefaultCoverArtServer);
    // Who to contact about the program's requests (an e-mail address or a web page); the service
    // asks every client to name one in the product header of its requests.
    QString contact;
    HttpSettings http; // proxy settings of "cddb.cfg"
};

// "Platterwise/<version> ( <contact> )".
QByteArray musicBrainzUserAgent(const QString& version, const QString& contact);

enum class CoverArtSide { Front, Back };

// The MusicBrainz web service (version 2, JSON) and the Cover Art Archive over the HTTP interface it
// is given. At most one request a second goes to either server; a busy answer (503) with a short
// Retry-After is tried once more after the wait.
class MusicBrainzClient {
public:
    MusicBrainzClient(HttpClient& http, MusicBrainzSettings settings, const QString& version);

    // GET <server>/ws/2/discid/<id>?inc=recordings+artist-credits&toc=<toc>&cdstubs=no&fmt=json
    QString lookupUrl(const DiscIdentity& disc) const;
    // The releases that hold the disc, or near matches by its table of contents; none when the
    // service knows neither. Throws HttpError, HttpCancelled or MusicBrainzError.
    QList<musicbrainz::Release> lookup(const DiscIdentity& disc);

    // <cover art server>/release/<mbid>/front-1200 (back-1200 for the back).
    QString coverArtUrl(const QString& releaseId, CoverArtSide side, bool large) const;
    // The release's picture for the side: the 1200-pixel one, or the original when there is none of
    // that size; nothing when the archive has no such picture. Redirects to the image host are
    // followed. Throws HttpError or HttpCancelled.
    std::optional<QByteArray> coverArt(const QString& releaseId, CoverArtSide side);

    // The whole lookup (every request of this client, its waits for the server's turn and a busy
    // server's Retry-After) ends with an HttpError naming the step when it takes longer than this.
    static constexpr std::chrono::milliseconds LookupTime{90000};
    void setLookupTime(std::chrono::milliseconds time) { m_lookupTime = time; }

private:
    QByteArray get(const QString& url);

    HttpClient& m_http;
    MusicBrainzSettings m_settings;
    QByteArray m_userAgent;
    std::chrono::milliseconds m_lookupTime = LookupTime;
    std::chrono::milliseconds m_spent{0};
};

} // namespace pw
