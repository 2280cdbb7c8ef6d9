#pragma once

#include "document/cover_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// The track list operations. Every one keeps the list's entries and their display lines in step:
// the document's tracks are the one store, `TrackTexts` is derived from them.
namespace tracklist {

// "%s (%s)" of a title and a length.
QString displayLine(const QString& title, const QString& length);

// "Track 01", "Track 02", ... ("Track " and the number with at least two digits).
QString numberedTitle(int number);
// "mm:ss" of a length, frames dropped (minutes with at least two digits).
QString lengthText(int minutes, int seconds);

// Whole-list operations; each leaves every print flag off.
// Replaces all tracks with the given titles and lengths (as from reading an audio CD).
void replaceAllTracks(QList<TrackEntry>& tracks, const QList<TrackEntry>& replacement);
// Sets the titles of the existing tracks in order, keeping their lengths. Titles beyond the last
// track are ignored; tracks beyond the last title keep their titles.
void replaceTitlesKeepingLengths(QList<TrackEntry>& tracks, const QStringList& titles);
// Rebuilds the list from title/length pairs (a loaded cover file's TrackTexts).
void rebuildFromTrackTexts(QList<TrackEntry>& tracks, const QStringList& trackTexts);
void clear(QList<TrackEntry>& tracks);

// One-track operations of the editor. Indexes are from 0; an index out of range changes nothing.
// Appends "Track XX" with length "00:00", print flag off.
void insertTrack(QList<TrackEntry>& tracks);
// Sets title and length of track `index`, keeping its print flag; false when there is no such track.
bool applyTrack(QList<TrackEntry>& tracks, int index, const QString& title, const QString& length);
bool removeTrack(QList<TrackEntry>& tracks, int index);

enum class PrintChoice { All, None, Invert };
// Returns whether any flag changed.
bool choosePrint(QList<TrackEntry>& tracks, PrintChoice choice);

} // namespace tracklist
} // namespace pw
