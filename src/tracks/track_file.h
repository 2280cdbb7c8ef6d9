// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"
#include "document/cover_document.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace pw::trackfile {

// A track list given as text: one track a line, "title<TAB>length", "title (m:ss)" or a title alone
// (length "00:00"). Lengths are taken as people type them and kept in the editor's form "mm:ss".
// UTF-8 with or without a byte order mark, LF or CR LF line ends; blank lines are passed over. Every
// track is printed. A line whose length cannot be a length, or text that is not UTF-8, is an error
// naming the line.
QList<TrackEntry> parse(const QByteArray& bytes);

// One line of a track list (without its line end). Throws ValueError for a length that cannot be one.
TrackEntry parseLine(const QString& line);

// Sets track `number` (from 1) to `title` and, when given, `length` (as typed; normalised), keeping its
// print flag; one past the last track appends a printed track (length "00:00" unless given). Any other
// number, or a length that cannot be one, is a ValueError and changes nothing.
void setTrack(QList<TrackEntry>& tracks, int number, const QString& title, const std::optional<QString>& length);

// The length in the editor's form, or a ValueError naming the text.
QString lengthOrThrow(const QString& typed);

} // namespace pw::trackfile
