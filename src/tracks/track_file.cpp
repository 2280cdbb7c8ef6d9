// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/track_file.h"

#include "tracks/track_length.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace pw::trackfile {

QString lengthOrThrow(const QString& typed) {
    // normalize gives nothing for text that is not a length; the ValueError carries the typed text
    // back to the user.
    const std::optional<QString> length = tracklength::normalize(typed);
    if (!length) {
        throw ValueError(QStringLiteral("\"%1\" is not a track length (m:ss).").arg(typed));
    }
    return *length;
}

TrackEntry parseLine(const QString& line) {
    // Only the last tab splits, so a title may itself hold tabs; an empty length after it gives
    // "00:00": "Song\t3:05" is title "Song", length 3:05.
    const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QString length = line.mid(tab + 1).trimmed();
        return {line.left(tab).trimmed(), length.isEmpty() ? QStringLiteral("00:00") : lengthOrThrow(length),
                true};
    }
    // "(m:ss)" or "(h:mm:ss)" at the end; other parentheses belong to the title ("Intro (live)").
    static const QRegularExpression timed(QStringLiteral("^(.*?)\\s*\\(\\s*(\\d+(?::\\d+)+)\\s*\\)$"));
    const QString text = line.trimmed();
    // The time pattern needs at least one colon and must end the line, so "Intro (live)" stays
    // whole while "Song (3:05)" gives "Song" and "3:05".
    const QRegularExpressionMatch m = timed.match(text);
    if (m.hasMatch()) {
        return {m.captured(1), lengthOrThrow(m.captured(2)), true};
    }
    return {text, QStringLiteral("00:00"), true};
}

QList<TrackEntry> parse(const QByteArray& bytes) {
    QByteArray body = bytes;
    // A UTF-8 byte order mark is removed so the first title does not start with it.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
    }
    QList<TrackEntry> tracks;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        // A fresh stateless decoder per line lets an invalid byte be reported with that line's
        // number.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            throw ValueError(QStringLiteral("Line %1 of the track list is not UTF-8 text.").arg(i + 1));
        }
        // Blank lines add no track but still count in the line numbers of the messages.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        try {
            tracks.append(parseLine(line));
        } catch (const ValueError& e) {
            throw ValueError(QStringLiteral("Line %1 of the track list: %2").arg(i + 1).arg(e.message()));
        }
    }
    return tracks;
}

void setTrack(QList<TrackEntry>& tracks, int number, const QString& title, const std::optional<QString>& length) {
    // Numbers start at 1 and one past the end appends: with 3 tracks, 4 appends and 5 throws.
    if (number < 1 || number > tracks.size() + 1) {
        throw ValueError(QStringLiteral("There is no track %1 to set: the list has %2 tracks, and a new one "
                                        "is number %3.")
                             .arg(number)
                             .arg(tracks.size())
                             .arg(tracks.size() + 1));
    }
    // The length is checked before anything changes, so a bad length leaves the list as it was.
    const QString newLength = length ? lengthOrThrow(*length) : QString();
    if (number == tracks.size() + 1) {
        tracks.append({title, length ? newLength : QStringLiteral("00:00"), true});
        return;
    }
    TrackEntry& t = tracks[number - 1];
    t.title = title;
    // Without a length the existing track keeps its own, and its print flag is never touched.
    if (length) {
        t.length = newLength;
    }
}

} // namespace pw::trackfile
