// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"
#include "layout/text_fit.h"

namespace pw::cli {

// --print-tracks TRACKS: "all", "none", "invert", or numbers and ranges ("1-3,7") that flag exactly those.
// A malformed TRACKS is a usage error; a number outside the track list is an error.
void setPrintFlags(QList<TrackEntry>& tracks, const QString& selection);
void applyPrintTracks(BatchJob& job);

// --export-png PREFIX [--view front-back|inlay] [--zoom 25|50|75|100]: the preview image, as the
// designer shows it, written atomically to PREFIX.png.
void exportPng(BatchJob& job);
// One warning on standard error for each text the composed cover cuts (title, subtitle, spine text,
// listing), given by the first of --export-pdf, --export-png and --print that runs, since all of them
// compose the same document.
void warnCutText(BatchJob& job, const TextFit& fit, const QString& output);

// Checks --view and --zoom before anything runs.
void checkExportOptions(const QCommandLineParser& parser);

} // namespace pw::cli
