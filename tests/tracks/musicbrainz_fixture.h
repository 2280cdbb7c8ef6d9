// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Replies of the MusicBrainz web service's disc id lookup, written by hand in its published JSON
// format (a release with its artist credit, label info and media; each medium with its format,
// position, track count, disc ids and tracks).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw::test {

struct FixtureTrack {
    QString title;
    QString artist; // empty: no artist credit of its own, the album's
};

inline QByteArray jsonText(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
        }
        out += c;
    }
    return '"' + out.toUtf8() + '"';
}

inline QByteArray artistCredit(const QString& name) {
    return R"([{"name": )" + jsonText(name) + R"(, "joinphrase": "", "artist": {"id": "00000000-0000-4000-8000-00000000a001", "name": )" +
           jsonText(name) + R"(, "sort-name": )" + jsonText(name) + "}}]";
}

inline QByteArray medium(int position, const QString& discId, const QList<FixtureTrack>& tracks,
                         const QByteArray& format = "CD") {
    QByteArray list;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const FixtureTrack& t = tracks.at(i);
        if (i > 0) {
            list += ", ";
        }
        list += R"({"id": "00000000-0000-4000-8000-0000000b000)" + QByteArray::number(i % 10) + R"(", "number": ")" +
                QByteArray::number(i + 1) + R"(", "position": )" + QByteArray::number(i + 1) +
                R"(, "title": )" + jsonText(t.title) + R"(, "length": )" + QByteArray::number(200000 + 1000 * i) +
                (t.artist.isEmpty() ? QByteArray() : ", \"artist-credit\": " + artistCredit(t.artist)) +
                R"(, "recording": {"id": "00000000-0000-4000-8000-0000000c0001", "title": )" + jsonText(t.title) +
                R"(, "length": 200000}})";
    }
    const QByteArray discs = discId.isEmpty() ? QByteArray("[]")
                                              : R"([{"id": ")" + discId.toLatin1() + R"(", "sectors": 100000}])";
    return R"({"format": ")" + format + R"(", "position": )" + QByteArray::number(position) +
           R"(, "title": "", "track-offset": 0, "track-count": )" + QByteArray::number(tracks.size()) +
           R"(, "discs": )" + discs + R"(, "tracks": [)" + list + "]}";
}

inline QByteArray release(const QString& mbid, const QString& title, const QString& artist, const QByteArray& date,
                          const QByteArray& country, const QString& label, const QString& catalog,
                          const QList<QByteArray>& media) {
    QByteArray mediaList;
    for (const QByteArray& m : media) {
        mediaList += (mediaList.isEmpty() ? "" : ", ") + m;
    }
    return R"({"id": ")" + mbid.toLatin1() + R"(", "title": )" + jsonText(title) + R"(, "status": "Official", "date": ")" +
           date + R"(", "country": ")" + country + R"(", "artist-credit": )" + artistCredit(artist) +
           R"(, "label-info": [{"catalog-number": )" + jsonText(catalog) +
           R"(, "label": {"id": "00000000-0000-4000-8000-00000000d001", "name": )" + jsonText(label) +
           R"(}}], "media": [)" + mediaList + R"(], "cover-art-archive": {"artwork": true, "front": true, "back": false, "count": 1}})";
}

// The reply of an exact disc id match: the disc and the releases that hold it.
inline QByteArray discReply(const QString& discId, const QList<QByteArray>& releases) {
    QByteArray list;
    for (const QByteArray& r : releases) {
        list += (list.isEmpty() ? "" : ", ") + r;
    }
    return R"({"id": ")" + discId.toLatin1() + R"(", "sectors": 100000, "offset-count": 3, "offsets": [150, 15150, 30150], "releases": [)" +
           list + "]}";
}

} // namespace pw::test
