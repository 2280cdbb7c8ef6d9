// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/track_list.h"

#include "tracks/track_length.h"

#include <QRegularExpression>

namespace pw::tracklist {

// Joined as given, with no trimming or normalising: "Intro" and "03:25" give "Intro (03:25)".
QString displayLine(const QString& title, const QString& length) {
    return title + QStringLiteral(" (") + length + QLatin1Char(')');
}

// The width is a minimum: 7 gives "Track 07", 123 gives "Track 123".
QString numberedTitle(int number) {
    return QStringLiteral("Track %1").arg(number, 2, 10, QLatin1Char('0'));
}

// 3 and 5 give "03:05"; 125 and 0 give "125:00".
QString lengthText(int minutes, int seconds) {
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// Flags in the replacement are overwritten, so entries marked unprinted come out printed.
void replaceAllTracks(QList<TrackEntry>& tracks, const QList<TrackEntry>& replacement) {
    tracks = replacement;
    for (TrackEntry& t : tracks) {
        t.print = true;
    }
}

void replaceTitlesKeepingLengths(QList<TrackEntry>& tracks, const QStringList& titles) {
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (i < titles.size()) {
            tracks[i].title = titles[i];
        }
    }
}

// Pairs start at index 0 and an odd last text is dropped, so five texts give two tracks. Lengths
// are kept as stored, not normalised.
void rebuildFromTrackTexts(QList<TrackEntry>& tracks, const QStringList& trackTexts) {
    QList<TrackEntry> rebuilt;
    rebuilt.reserve(trackTexts.size() / 2);
    for (qsizetype i = 0; i + 1 < trackTexts.size(); i += 2) {
        rebuilt.append(TrackEntry{trackTexts[i], trackTexts[i + 1], false});
    }
    tracks = std::move(rebuilt);
}

void clear(QList<TrackEntry>& tracks) {
    tracks.clear();
}

namespace {

const QString NewTitle = QStringLiteral("Track XX");
const QString NoLength = QStringLiteral("00:00");

// Normalised first, so "0:00", "000" and "  :  " all count as no length; a text that normalize
// refuses never does.
bool isNoLength(const QString& length) {
    return tracklength::normalize(length) == NoLength;
}

} // namespace

// A title counts as read from disc only when it matches its own position: "Track 02" at index 0
// does not. An empty list gives false.
bool holdsTypedText(const QList<TrackEntry>& tracks) {
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TrackEntry& t = tracks[i];
        const bool fromDisc = t.title == numberedTitle(int(i) + 1);
        const bool untouched = (t.title == NewTitle || t.title.trimmed().isEmpty()) && isNoLength(t.length);
        if (!fromDisc && !untouched) {
            return true;
        }
    }
    return false;
}

void insertTrack(QList<TrackEntry>& tracks) {
    appendTrack(tracks, NewTitle, NoLength);
}

void appendTrack(QList<TrackEntry>& tracks, const QString& title, const QString& length) {
    tracks.append(TrackEntry{title, length, true});
}

// The check keeps invalid indexes away from QList::move.
bool moveTrack(QList<TrackEntry>& tracks, int from, int to) {
    if (from < 0 || from >= tracks.size() || to < 0 || to >= tracks.size() || from == to) {
        return false;
    }
    tracks.move(from, to);
    return true;
}

// The last tab splits the line, so earlier tabs stay in the title. If the text after it is no
// length, the whole line, tab included, is the title and the bracket form is not tried.
TrackLine parseTrackLine(const QString& line) {
    const QString text = line.trimmed();
    const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        if (std::optional<QString> length = tracklength::normalize(text.mid(tab + 1))) {
            return TrackLine{text.left(tab).trimmed(), length};
        }
        return TrackLine{text, std::nullopt};
    }
    // "(m:ss)" at the end; brackets holding anything else ("(live)", "(2011)") are part of the title.
    static const QRegularExpression timed(QStringLiteral("^(.*?)\\s*\\(([^()]*:[^()]*)\\)$"));
    // "Song (live) (3:25)" gives "Song (live)" and "03:25"; "(a:b)" matches but is no length, so
    // the whole line stays the title.
    const QRegularExpressionMatch m = timed.match(text);
    if (m.hasMatch()) {
        if (std::optional<QString> length = tracklength::normalize(m.captured(2))) {
            return TrackLine{m.captured(1), length};
        }
    }
    return TrackLine{text, std::nullopt};
}

// Example: two tracks, start 1, lines "A (1:00)", "", "B": track 1 becomes "A" at "01:00", "B" is
// appended at "00:00", and 2 is returned. Overwritten tracks keep their length when a line gives
// none.
int pasteLines(QList<TrackEntry>& tracks, int start, const QStringList& lines) {
    int at = std::clamp(start, 0, int(tracks.size()));
    int set = 0;
    for (const QString& raw : lines) {
        if (raw.trimmed().isEmpty()) {
            continue;
        }
        const TrackLine line = parseTrackLine(raw);
        if (at < tracks.size()) {
            tracks[at].title = line.title;
            if (line.length) {
                tracks[at].length = *line.length;
            }
        } else {
            appendTrack(tracks, line.title, line.length.value_or(NoLength));
        }
        ++at;
        ++set;
    }
    return set;
}

// No normalising happens here; the length is stored as given.
bool applyTrack(QList<TrackEntry>& tracks, int index, const QString& title, const QString& length) {
    if (index < 0 || index >= tracks.size()) {
        return false;
    }
    tracks[index].title = title;
    tracks[index].length = length;
    return true;
}

bool removeTrack(QList<TrackEntry>& tracks, int index) {
    if (index < 0 || index >= tracks.size()) {
        return false;
    }
    tracks.removeAt(index);
    return true;
}

// None fails both tests and so clears every flag; Invert flips each one. An empty list gives
// false.
bool choosePrint(QList<TrackEntry>& tracks, PrintChoice choice) {
    bool changed = false;
    for (TrackEntry& t : tracks) {
        const bool print = choice == PrintChoice::All || (choice == PrintChoice::Invert && !t.print);
        changed = changed || print != t.print;
        t.print = print;
    }
    return changed;
}

} // namespace pw::tracklist
