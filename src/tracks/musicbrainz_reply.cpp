// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/musicbrainz_reply.h"

#include <limits>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace pw::musicbrainz {
namespace {

// Every reader below reports a wrong shape through here, with a `where` built up as the parse
// descends ("track 3 of medium 1 of release 2"), so the message names the place in the reply.
[[noreturn]] void malformed(const QString& what) {
    throw MusicBrainzError(QStringLiteral("The MusicBrainz server sent a reply that cannot be read: %1.").arg(what));
}

// A member that must be a string when present; null and absence give an empty text.
QString text(const QJsonObject& object, const char* key, const QString& where) {
    // A member of another type, a number say, throws instead of giving an empty text, so a reply
    // in the wrong shape is not taken for missing data.
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        return {};
    }
    if (!v.isString()) {
        malformed(QStringLiteral("\"%1\" of %2 is not a text").arg(QLatin1String(key), where));
    }
    return v.toString();
}

// Absence gives an empty array, so the loops over it simply run zero times.
QJsonArray array(const QJsonObject& object, const char* key, const QString& where) {
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        return {};
    }
    if (!v.isArray()) {
        malformed(QStringLiteral("\"%1\" of %2 is not a list").arg(QLatin1String(key), where));
    }
    return v.toArray();
}

QJsonObject object(const QJsonValue& v, const QString& where) {
    // Applied to each list element before it is read: an element that is a string or number stops
    // the parse.
    if (!v.isObject()) {
        malformed(QStringLiteral("%1 is not an object").arg(where));
    }
    return v.toObject();
}

// A whole number from 0 to `largest`; absent or null gives `fallback`.
qint64 number(const QJsonObject& object, const char* key, const QString& where, qint64 fallback,
              double largest = 1e12) {
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        return fallback;
    }
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > largest || d != double(qint64(d))) {
        malformed(QStringLiteral("\"%1\" of %2 is not a whole number").arg(QLatin1String(key), where));
    }
    return qint64(d);
}

QString credit(const QJsonObject& o, const QString& where) {
    // Each credit is checked here because joinArtistCredit reads a non-object as an empty object
    // and would quietly skip it.
    const QJsonArray credits = array(o, "artist-credit", where);
    for (const QJsonValue& c : credits) {
        object(c, QStringLiteral("an artist credit of %1").arg(where));
    }
    return joinArtistCredit(credits);
}

Track parseTrack(const QJsonObject& o, const QString& where) {
    Track t;
    t.title = text(o, "title", where);
    t.artist = credit(o, where);
    // An absent or null length stays -1, the Track default.
    t.lengthMs = number(o, "length", where, -1);
    // The recording only fills in a title or credit that the track itself leaves empty; a
    // recording that is not an object is ignored rather than treated as malformed.
    const QJsonValue recording = o.value(QLatin1String("recording"));
    if (recording.isObject()) {
        const QJsonObject r = recording.toObject();
        if (t.title.isEmpty()) {
            t.title = text(r, "title", where);
        }
        if (t.artist.isEmpty()) {
            t.artist = credit(r, where);
        }
    }
    return t;
}

Medium parseMedium(const QJsonObject& o, const QString& where) {
    Medium m;
    // Positions and counts are kept as int: a larger number is no count of a real release.
    constexpr double LargestCount = std::numeric_limits<int>::max();
    // An absent position stays 0; releaseLine then numbers the medium by its index instead.
    m.position = int(number(o, "position", where, 0, LargestCount));
    m.format = text(o, "format", where);
    m.title = text(o, "title", where);
    for (const QJsonValue& d : array(o, "discs", where)) {
        m.discIds.append(text(object(d, QStringLiteral("a disc of %1").arg(where)), "id", where));
    }
    const QJsonArray tracks = array(o, "tracks", where);
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const QString trackWhere = QStringLiteral("track %1 of %2").arg(i + 1).arg(where);
        m.tracks.append(parseTrack(object(tracks.at(i), trackWhere), trackWhere));
    }
    // The count defaults to the listed tracks, but the listing is checked only when it is not
    // empty: track-count 12 with 11 listed throws, while track-count 12 with none listed is kept
    // as 12 tracks and no titles.
    m.trackCount = int(number(o, "track-count", where, m.tracks.size(), LargestCount));
    if (!m.tracks.isEmpty() && m.trackCount != m.tracks.size()) {
        malformed(QStringLiteral("%1 counts %2 tracks but lists %3").arg(where).arg(m.trackCount).arg(m.tracks.size()));
    }
    return m;
}

Release parseRelease(const QJsonObject& o, const QString& where) {
    Release r;
    r.id = text(o, "id", where);
    // An empty id stops the whole reply, not just this release.
    if (r.id.isEmpty()) {
        malformed(QStringLiteral("%1 has no id").arg(where));
    }
    r.title = text(o, "title", where);
    r.artist = credit(o, where);
    r.date = text(o, "date", where);
    r.country = text(o, "country", where);
    // Labels and catalogue numbers are gathered into separate de-duplicated lists, so which number
    // belongs to which label is not kept; a label member that is not an object gives no name.
    for (const QJsonValue& v : array(o, "label-info", where)) {
        const QJsonObject info = object(v, QStringLiteral("a label of %1").arg(where));
        const QString catalog = text(info, "catalog-number", where);
        const QJsonValue label = info.value(QLatin1String("label"));
        const QString name = label.isObject() ? text(label.toObject(), "name", where) : QString();
        if (!name.isEmpty() && !r.labels.contains(name)) {
            r.labels.append(name);
        }
        if (!catalog.isEmpty() && !r.catalogNumbers.contains(catalog)) {
            r.catalogNumbers.append(catalog);
        }
    }
    const QJsonArray media = array(o, "media", where);
    for (qsizetype i = 0; i < media.size(); ++i) {
        const QString mediumWhere = QStringLiteral("medium %1 of %2").arg(i + 1).arg(where);
        r.media.append(parseMedium(object(media.at(i), mediumWhere), mediumWhere));
    }
    return r;
}

} // namespace

// Each credit's own name is used, else its artist's name; the join phrase follows every name and
// trimmed() drops a trailing one: [{name "A", joinphrase " & "}, {name "B"}] gives "A & B".
QString joinArtistCredit(const QJsonArray& credits) {
    QString joined;
    for (const QJsonValue& c : credits) {
        const QJsonObject o = c.toObject();
        QString name = o.value(QLatin1String("name")).toString();
        if (name.isEmpty()) {
            name = o.value(QLatin1String("artist")).toObject().value(QLatin1String("name")).toString();
        }
        joined += name + o.value(QLatin1String("joinphrase")).toString();
    }
    return joined.trimmed();
}

QList<Release> parseDiscIdReply(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The offset is the byte at which Qt's parser gave up.
    if (error.error != QJsonParseError::NoError) {
        malformed(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    }
    if (!doc.isObject()) {
        malformed(QStringLiteral("the reply is not an object"));
    }
    // A reply without "releases" gives an empty list rather than an error.
    const QJsonArray releases = array(doc.object(), "releases", QStringLiteral("the reply"));
    QList<Release> out;
    for (qsizetype i = 0; i < releases.size(); ++i) {
        const QString where = QStringLiteral("release %1").arg(i + 1);
        out.append(parseRelease(object(releases.at(i), where), where));
    }
    return out;
}

int matchingMedium(const Release& release, const QString& discId, int trackCount) {
    // The disc id pass runs in full before any track count match, so a later medium listing the
    // disc wins over an earlier one of the same count; an empty discId skips this pass. Media of
    // 10 and 12 tracks with the id on the second and trackCount 10 give 1.
    for (qsizetype i = 0; i < release.media.size(); ++i) {
        if (!discId.isEmpty() && release.media.at(i).discIds.contains(discId)) {
            return int(i);
        }
    }
    for (qsizetype i = 0; i < release.media.size(); ++i) {
        if (release.media.at(i).trackCount == trackCount) {
            return int(i);
        }
    }
    return -1;
}

QStringList mediumTitles(const Release& release, const Medium& medium) {
    QStringList titles;
    for (const Track& t : medium.tracks) {
        // The comparison ignores case, and a track without its own artist always gets the bare
        // title.
        const bool otherArtist = !t.artist.isEmpty() && t.artist.compare(release.artist, Qt::CaseInsensitive) != 0;
        titles.append(otherArtist ? t.artist + QStringLiteral(" - ") + t.title : t.title);
    }
    return titles;
}

QString releaseLine(const Release& release, int mediumIndex) {
    QStringList parts;
    parts.append(release.artist.isEmpty() ? release.title : release.artist + QStringLiteral(" - ") + release.title);
    QStringList where;
    for (const QString& s : {release.date, release.country}) {
        if (!s.isEmpty()) {
            where.append(s);
        }
    }
    if (!where.isEmpty()) {
        parts.append(where.join(QLatin1Char(' ')));
    }
    QStringList label = release.labels;
    label += release.catalogNumbers;
    if (!label.isEmpty()) {
        parts.append(label.join(QLatin1Char(' ')));
    }
    // An index of -1 or out of range leaves out the format, position and track count.
    if (mediumIndex >= 0 && mediumIndex < release.media.size()) {
        const Medium& m = release.media.at(mediumIndex);
        QString medium = m.format.isEmpty() ? QStringLiteral("disc") : m.format;
        if (release.media.size() > 1) {
            // Example: "Artist - Title, 1999 GB, Label CAT1, CD 2 of 3, 12 tracks".
            medium += QStringLiteral(" %1 of %2").arg(m.position > 0 ? m.position : mediumIndex + 1).arg(release.media.size());
        }
        parts.append(medium);
        parts.append(QStringLiteral("%1 tracks").arg(m.trackCount));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace pw::musicbrainz
