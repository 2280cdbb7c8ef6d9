// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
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

// Whole-list operations.
// Replaces all tracks with the given titles and lengths (as from reading an audio CD), every track
// printed: a new list with nothing to print would give an empty listing.
void replaceAllTracks(QList<TrackEntry>& tracks, const QList<TrackEntry>& replacement);
// Sets the titles of the existing tracks in order, keeping their lengths and print flags. Titles
// beyond the last track are ignored; tracks beyond the last title keep their titles.
void replaceTitlesKeepingLengths(QList<TrackEntry>& tracks, const QStringList& titles);
// Rebuilds the list from title/length pairs (a loaded cover file's TrackTexts), every flag off; the
// cover file reader then sets the flags the file holds.
void rebuildFromTrackTexts(QList<TrackEntry>& tracks, const QStringList& trackTexts);
void clear(QList<TrackEntry>& tracks);
// Whether the list holds anything a user typed: a title other than the numbered "Track 01" ... that
// reading a disc gives, or a length given to a new "Track XX" or untitled track. Reading a disc over
// such a list asks first.
bool holdsTypedText(const QList<TrackEntry>& tracks);

// One-track operations of the editor. Indexes are from 0; an index out of range changes nothing.
// New tracks are printed, as the tracks read from a disc are.
// Appends "Track XX" with length "00:00".
void insertTrack(QList<TrackEntry>& tracks);
// Appends a track with the title and the length given.
void appendTrack(QList<TrackEntry>& tracks, const QString& title, const QString& length);
// Moves track `from` to position `to`, its print flag with it; false when either is out of range or
// they are the same.
bool moveTrack(QList<TrackEntry>& tracks, int from, int to);
// Sets title and length of track `index`, keeping its print flag; false when there is no such track.
bool applyTrack(QList<TrackEntry>& tracks, int index, const QString& title, const QString& length);
bool removeTrack(QList<TrackEntry>& tracks, int index);

// One line of a pasted or read track list: "title<TAB>length", "title (m:ss)" or a title alone.
// `length` is set, in the form "mm:ss", only when the line gives one that is a length.
struct TrackLine {
    QString title;
    std::optional<QString> length;
    bool operator==(const TrackLine&) const = default;
};
TrackLine parseTrackLine(const QString& line);
// Sets the titles, and the lengths where a line gives one, of the tracks from `start` on, one line
// each (blank lines skipped); lines past the last track append tracks (length "00:00" where none
// is given). Returns how many tracks were set or appended.
int pasteLines(QList<TrackEntry>& tracks, int start, const QStringList& lines);

enum class PrintChoice { All, None, Invert };
// Returns whether any flag changed.
bool choosePrint(QList<TrackEntry>& tracks, PrintChoice choice);

} // namespace tracklist
} // namespace pw
