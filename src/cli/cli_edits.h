// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"
#include "pictures/picture_slots.h"

namespace pw::cli {

// --tracks FILE: replaces the track list from a track file (standard input for "-").
void applyTrackFile(BatchJob& job);
// --track N=TITLE[|LENGTH] (repeatable): sets track N, appending one past the end.
void applyTrackSettings(BatchJob& job);
// Checks every --track value's form before anything runs.
void checkTrackSettings(const QCommandLineParser& parser);
// --apply-json FILE: sets every field the JSON object holds; a picture's relative "path" is taken from
// the JSON file's folder (the current folder for standard input and pipes).
void applyJsonFile(BatchJob& job);

// Reads a picture file into a slot, with the error text the designer shows for one that fails.
PictureSlot readPictureSlot(const QString& path);

// Loads the picture a file option names into a side, as the designer loads a picture file; a pipe (the
// /dev/fd/N of a process substitution) is read through a working copy of at most the bytes of a
// picture at the pixel limit, 4 a pixel.
void loadPictureArgument(CoverDocument& doc, Side side, const QString& path,
                         JpegDecoding decoding = JpegDecoding::Full);

} // namespace pw::cli
