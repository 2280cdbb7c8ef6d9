// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/musicbrainz_client.h"

#include "platform/wait_indicator.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

namespace pw {
namespace {

constexpr std::chrono::milliseconds OneRequestASecond{1000};
// A busy server's Retry-After up to this is waited out once; a longer one is the lookup's error.
constexpr int LongestRetryWait = 10;
// No disc id reply comes near this (a box set of many media is a few hundred KB).
constexpr qint64 JsonReplyLimit = qint64(4) << 20;
// A cover picture: its bytes; the picture reader then holds it to the picture limit.
constexpr qint64 PictureReplyLimit = qint64(50) << 20;

QString withoutTrailingSlash(QString url) {
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

// MBIDs are UUIDs; anything else is not put into a path.
bool isMbid(const QString& id) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(id).hasMatch();
}

} // namespace

QByteArray musicBrainzUserAgent(const QString& version, const QString& contact) {
    QString c = contact.simplified();
    c.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return QStringLiteral("Platterwise/%1 ( %2 )").arg(version, c).toUtf8();
}

MusicBrainzClient::MusicBrainzClient(HttpClient& http, MusicBrainzSettings settings, const QString& version)
    : m_http(http), m_settings(std::move(settings)), m_userAgent(musicBrainzUserAgent(version, m_settings.contact)) {}

QString MusicBrainzClient::lookupUrl(const DiscIdentity& disc) const {
    QString toc = disc.tocString;
    toc.replace(QLatin1Char(' '), QLatin1Char('+'));
    return withoutTrailingSlash(m_settings.server) + QStringLiteral("/ws/2/discid/") +
           QString::fromLatin1(QUrl::toPercentEncoding(disc.musicBrainzId)) +
           QStringLiteral("?inc=recordings+artist-credits&toc=") + toc + QStringLiteral("&cdstubs=no&fmt=json");
}

QByteArray MusicBrainzClient::get(const QString& url) {
    HttpSettings settings = m_settings.http;
    settings.userAgent = m_userAgent;
    settings.minInterval = OneRequestASecond;
    const bool coverArt = url.startsWith(withoutTrailingSlash(m_settings.coverArtServer) + QLatin1Char('/'));
    settings.replyLimit = coverArt ? PictureReplyLimit : JsonReplyLimit;
    // The time spent on the network counts, not the time the user takes to choose a release between
    // the requests.
    const auto started = std::chrono::steady_clock::now();
    settings.deadline = started + std::max(std::chrono::milliseconds(0), m_lookupTime - m_spent);
    m_http.applySettings(settings);
    const WaitScope wait(coverArt ? QStringLiteral("Fetching the cover picture ...")
                                  : QStringLiteral("Waiting for the MusicBrainz server ..."),
                         [this] { m_http.cancel(); });
    const auto spend = qScopeGuard([this, started] {
        m_spent += std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    });
    try {
        try {
            return m_http.get(url);
        } catch (const HttpDeadlineReached&) {
            throw;
        } catch (const HttpError& e) {
            if (e.status() != 503 || e.retryAfterSeconds() < 0 || e.retryAfterSeconds() > LongestRetryWait) {
                throw;
            }
        }
        // The client holds the host back for the Retry-After; the request waits for it.
        return m_http.get(url);
    } catch (const HttpDeadlineReached&) {
        throw HttpError(
            QStringLiteral("The lookup did not end within %1 seconds; the time ran out while %2 (%3)")
                .arg(std::chrono::ceil<std::chrono::seconds>(m_lookupTime).count())
                .arg(coverArt ? QStringLiteral("fetching the cover picture")
                              : QStringLiteral("waiting for the MusicBrainz server"),
                     QUrl(url).host()));
    }
}

QList<musicbrainz::Release> MusicBrainzClient::lookup(const DiscIdentity& disc) {
    QByteArray body;
    try {
        body = get(lookupUrl(disc));
    } catch (const HttpError& e) {
        if (e.status() == 404) {
            return {};
        }
        throw;
    }
    return musicbrainz::parseDiscIdReply(body);
}

QString MusicBrainzClient::coverArtUrl(const QString& releaseId, CoverArtSide side, bool large) const {
    QString name = side == CoverArtSide::Front ? QStringLiteral("front") : QStringLiteral("back");
    if (large) {
        name += QStringLiteral("-1200");
    }
    return withoutTrailingSlash(m_settings.coverArtServer) + QStringLiteral("/release/") + releaseId +
           QLatin1Char('/') + name;
}

std::optional<QByteArray> MusicBrainzClient::coverArt(const QString& releaseId, CoverArtSide side) {
    if (!isMbid(releaseId)) {
        return std::nullopt;
    }
    for (const bool large : {true, false}) {
        try {
            return get(coverArtUrl(releaseId, side, large));
        } catch (const HttpError& e) {
            if (e.status() != 404) {
                throw;
            }
        }
    }
    return std::nullopt;
}

} // namespace pw
