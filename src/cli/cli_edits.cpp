// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_edits.h"

#include "base/picture_limit.h"
#include "cli/cli_pipes.h"
#include "document/document_json.h"
#include "pictures/picture_reader.h"
#include "pictures/picture_slots.h"
#include "tracks/track_file.h"

#include <QDir>
#include <QFileInfo>

namespace pw::cli {

namespace {

// One --track value, split into number, title and optional length.
struct TrackSetting {
    int number = 0;
    QString title;
    std::optional<QString> length;
};

TrackSetting trackSetting(const QString& value) {
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    bool ok = false;
    // eq > 0 needs at least one character before '=': "=Intro" and a value with no '=' both leave
    // ok false.
    const int number = eq > 0 ? value.left(eq).toInt(&ok) : 0;
    // toInt accepts "+3", so a leading '+' is refused explicitly.
    if (!ok || number < 1 || value.left(eq).startsWith(QLatin1Char('+'))) {
        throw UsageError(QStringLiteral("--track needs N=TITLE or N=TITLE|LENGTH with N from 1, got \"%1\".").arg(value));
    }
    TrackSetting s{number, value.mid(eq + 1), std::nullopt};
    // The last '|' splits the value: "3=A|B|1:00" gives title "A|B" and length "1:00", while
    // "3=Intro" has no length.
    const qsizetype bar = s.title.lastIndexOf(QLatin1Char('|'));
    if (bar >= 0) {
        s.length = s.title.mid(bar + 1);
        s.title = s.title.left(bar);
    }
    return s;
}

} // namespace

// Loads into a scratch document's front side, so no real document changes. A failure is rethrown
// with the designer's text and the original error's type name.
PictureSlot readPictureSlot(const QString& path) {
    CoverDocument scratch;
    try {
        loadPictureArgument(scratch, Side::Front, path);
    } catch (const std::exception& e) {
        throw Error(pictureErrorText(e), errorTypeName(e));
    }
    return scratch.picture(Side::Front);
}

void loadPictureArgument(CoverDocument& doc, Side side, const QString& path, JpegDecoding decoding) {
    // Caps the bytes at four per pixel of the limit plus 1 MiB. With the default 250 megapixels,
    // that is 1,000,000,000 + 1,048,576 bytes.
    const ReadableFile file(path, maxPicturePixels() * 4 + 1024 * 1024);
    loadPictureFile(doc, side, file.path(), decoding);
    // A different path means a working copy was read. The source is then reset to the name the
    // user gave.
    if (file.path() != path) {
        doc.picture(side).pictureSource = path; // what the user named, not the working copy
    }
}

void applyTrackFile(BatchJob& job) {
    const QList<TrackEntry> tracks = trackfile::parse(readInputFile(job.parser.value(QStringLiteral("tracks"))));
    job.edit(QStringLiteral("Tracks"), [&tracks](CoverDocument& d) { d.tracks = tracks; });
}

// Parses every value and length without touching a document, so a bad --track fails before
// anything is loaded.
void checkTrackSettings(const QCommandLineParser& parser) {
    for (const QString& value : parser.values(QStringLiteral("track"))) {
        const TrackSetting s = trackSetting(value);
        if (s.length) {
            trackfile::lengthOrThrow(*s.length);
        }
    }
}

// All values are applied to one copy, in the order given, and committed as a single "Tracks" edit.
void applyTrackSettings(BatchJob& job) {
    QList<TrackEntry> tracks = job.doc().tracks;
    for (const QString& value : job.parser.values(QStringLiteral("track"))) {
        const TrackSetting s = trackSetting(value);
        trackfile::setTrack(tracks, s.number, s.title, s.length);
    }
    job.edit(QStringLiteral("Tracks"), [&tracks](CoverDocument& d) { d.tracks = tracks; });
}

void applyJsonFile(BatchJob& job) {
    const QString path = job.parser.value(QStringLiteral("apply-json"));
    const QDir base = inputBaseDir(path);
    const QByteArray json = readInputFile(path);
    // The whole JSON application is one edit, so a picture that fails to read leaves the document
    // unchanged.
    job.edit(QStringLiteral("Apply JSON"), [&](CoverDocument& d) {
        applyDocumentJson(d, json, [&base](const QString& picture) {
            // A relative picture path is resolved against the JSON file's folder, and an absolute
            // path stays as it is. cleanPath removes "." and ".." parts.
            return readPictureSlot(QDir::cleanPath(base.absoluteFilePath(picture)));
        });
    });
}

} // namespace pw::cli
