#include "tracks/track_list.h"

namespace pw::tracklist {

QString displayLine(const QString& title, const QString& length) {
    return title + QStringLiteral(" (") + length + QLatin1Char(')');
}

QString numberedTitle(int number) {
    return QStringLiteral("Track %1").arg(number, 2, 10, QLatin1Char('0'));
}

QString lengthText(int minutes, int seconds) {
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

void replaceAllTracks(QList<TrackEntry>& tracks, const QList<TrackEntry>& replacement) {
    tracks = replacement;
    for (TrackEntry& t : tracks) {
        t.print = false;
    }
}

void replaceTitlesKeepingLengths(QList<TrackEntry>& tracks, const QStringList& titles) {
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (i < titles.size()) {
            tracks[i].title = titles[i];
        }
        tracks[i].print = false;
    }
}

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

void insertTrack(QList<TrackEntry>& tracks) {
    tracks.append(TrackEntry{QStringLiteral("Track XX"), QStringLiteral("00:00"), false});
}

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
