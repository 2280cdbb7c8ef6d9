// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_layout.h"
#include "cli/cli_print.h"

#include "cli/cli_pipes.h"

#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/preview_control.h"
#include "platform/atomic_file.h"

#include <QIODevice>
#include <QSet>

namespace pw::cli {

namespace {

// Parses one track number of a --print-tracks part after trimming, and throws the usage error
// quoting the whole selection, so every malformed part gives the same message. QString::toInt
// fails on empty text, so "3-" (empty after the dash) and ",," (an empty part) are rejected here.
int trackNumber(const QString& text, const QString& selection) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // toInt accepts a leading sign, so a sign is rejected separately. For "1--3" the part splits
    // at its first dash into "1" and "-3", which toInt reads as -3; the check for '-' turns that
    // into a usage error instead of a range.
    if (!ok || text.trimmed().startsWith(QLatin1Char('+')) || text.trimmed().startsWith(QLatin1Char('-'))) {
        throw UsageError(
            QStringLiteral("Invalid --print-tracks value \"%1\": expected all, none, invert or a list "
                           "such as 1-3,7.")
                .arg(selection));
    }
    return n;
}

// Without --view the default is front-back. Only the three exact lowercase words are accepted;
// anything else is a usage error.
PreviewView viewOption(const QCommandLineParser& parser) {
    const QString view = parser.isSet(QStringLiteral("view")) ? parser.value(QStringLiteral("view"))
                                                              : QStringLiteral("front-back");
    if (view == QLatin1String("front-back")) {
        return PreviewView::FrontBack;
    }
    if (view == QLatin1String("inlay")) {
        return PreviewView::Inlay;
    }
    if (view == QLatin1String("disc")) {
        return PreviewView::Disc;
    }
    throw UsageError(
        QStringLiteral("Invalid --view value \"%1\": expected front-back, inlay or disc.").arg(view));
}

// Without --zoom the default is 50. The value must equal one of the four strings exactly, so " 50"
// or "050" is rejected even though toInt would read it; the match is then converted to its number.
int zoomOption(const QCommandLineParser& parser) {
    const QString zoom =
        parser.isSet(QStringLiteral("zoom")) ? parser.value(QStringLiteral("zoom")) : QStringLiteral("50");
    for (const char* allowed : {"25", "50", "75", "100"}) {
        if (zoom == QLatin1String(allowed)) {
            return zoom.toInt();
        }
    }
    throw UsageError(QStringLiteral("Invalid --zoom value \"%1\": expected 25, 50, 75 or 100.").arg(zoom));
}

} // namespace

// "all" and "none" set every flag to the same value, and "invert" flips each one. Any other text
// is read as a comma-separated list of numbers and ranges.
void setPrintFlags(QList<TrackEntry>& tracks, const QString& selection) {
    if (selection == QLatin1String("all") || selection == QLatin1String("none")) {
        for (TrackEntry& t : tracks) {
            t.print = selection == QLatin1String("all");
        }
        return;
    }
    if (selection == QLatin1String("invert")) {
        for (TrackEntry& t : tracks) {
            t.print = !t.print;
        }
        return;
    }
    // Everything is checked before any flag changes.
    QSet<int> chosen;
    // Each comma part is either one number or a range split at its first '-'. A single number
    // gives from == to, so "7" chooses only track 7.
    for (const QString& part : selection.split(QLatin1Char(','))) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        const int from = trackNumber(dash < 0 ? part : part.left(dash), selection);
        const int to = dash < 0 ? from : trackNumber(part.mid(dash + 1), selection);
        if (to < from) {
            // Passing "-" always fails the sign check, so a reversed range such as "7-3" gets the
            // same usage error as any other malformed list.
            trackNumber(QStringLiteral("-"), selection); // a reversed range is malformed
        }
        // Only the two ends of a range are bounds-checked; the numbers between them lie inside
        // because from <= to. "0" parses, so the lower bound needs its own check: on an 8-track
        // list, "0" or "9" is a ValueError.
        for (int n : {from, to}) {
            if (n < 1 || n > tracks.size()) {
                throw ValueError(QStringLiteral("Track %1 is not in the track list (%2 tracks).")
                                     .arg(n)
                                     .arg(tracks.size()));
            }
        }
        for (int n = from; n <= to; ++n) {
            chosen.insert(n);
        }
    }
    // Track numbers are 1-based and every track not chosen is cleared. For example, "1-3,7" on 8
    // tracks flags tracks 1, 2, 3 and 7 and clears 4, 5, 6 and 8.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        tracks[i].print = chosen.contains(int(i) + 1);
    }
}

// The selection is applied through job.edit under the name "Print choice", on the session's
// document.
void applyPrintTracks(BatchJob& job) {
    const QString selection = job.parser.value(QStringLiteral("print-tracks"));
    job.edit(QStringLiteral("Print choice"), [&](CoverDocument& d) { setPrintFlags(d.tracks, selection); });
}

// --view and --zoom are errors without --export-png. Both values are then parsed only so that a
// bad one fails before any step runs; the results are discarded.
void checkExportOptions(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("export-png"))) {
        throw UsageError(QStringLiteral("--view and --zoom go with --export-png."));
    }
    viewOption(parser);
    zoomOption(parser);
}

// Scans --export-pdf, --export-png and --print in that fixed order and stops at the first that is
// set. Only when that first option is `output` are the warnings written, so with both --export-pdf
// and --export-png the PNG export stays silent. If none of the three is set, the warnings are
// written.
void warnCutText(BatchJob& job, const TextFit& fit, const QString& output) {
    for (const char* first : {"export-pdf", "export-png", "print"}) {
        if (job.parser.isSet(QLatin1String(first))) {
            if (output != QLatin1String(first)) {
                return; // an earlier output has warned
            }
            break;
        }
    }
    for (const QString& warning : fit.warnings()) {
        job.warn(warning);
    }
}

// The view and zoom are parsed again here because the values from the earlier check were
// discarded.
void exportPng(BatchJob& job) {
    const PreviewView view = viewOption(job.parser);
    const int zoom = zoomOption(job.parser);
    const QString prefix = job.outputPath(QStringLiteral("export-png"));
    // "-" is passed through unchanged, without the suffix; any other prefix gets ".png" added, so
    // "cover" becomes "cover.png".
    const QString path = prefix == QLatin1String("-") ? prefix : prefix + QStringLiteral(".png");
    // this run's bleed, and what it runs into
    warnCutText(job, composeForOutput(job).textFit, QStringLiteral("export-png"));
    // batch mode shows no track list box
    writeOutput(job, path, [&](const QString& file) { job.require(job.session.exportPng(file, view, zoom)); });
}

} // namespace pw::cli
