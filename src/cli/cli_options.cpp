// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"
#include "cli/cli_cddb.h"
#include "cli/cli_edits.h"
#include "cli/cli_layout.h"
#include "cli/cli_measure.h"
#include "cli/cli_musicbrainz.h"
#include "cli/cli_pipes.h"
#include "cli/cli_print.h"

#include "base/ansi_text.h"
#include "document/cover_file.h"
#include "document/document_fields.h"
#include "pictures/picture_fit.h"
#include "pictures/picture_reader.h"
#include "pictures/picture_slots.h"
#include "tracks/audio_cd.h"
#include "tracks/track_list.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace pw::cli {

namespace {

// Applies every --set to `doc`; all are applied to a copy first, so a bad one changes nothing.
void applyAssignments(const QCommandLineParser& parser, CoverDocument& doc) {
    CoverDocument edited = doc;
    for (const QString& assignment : parser.values(QStringLiteral("set"))) {
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        // A result of -1 (no '=') or 0 (an empty name, as in "=x") is rejected. "titleText=" is
        // accepted and sets the field to empty text.
        if (eq <= 0) {
            throw UsageError(QStringLiteral("--set needs FIELD=VALUE, got \"%1\".").arg(assignment));
        }
        const QString field = assignment.left(eq);
        // The error lists every field name, so a misspelt field shows the valid choices.
        if (!isDocumentField(field)) {
            throw UsageError(QStringLiteral("Unknown field \"%1\" for --set. Fields: %2.")
                                 .arg(field, documentFieldNames().join(QStringLiteral(", "))));
        }
        try {
            // Only the text after the first '=' is the value, so "titleText=a=b" sets "a=b".
            setDocumentField(edited, field, assignment.mid(eq + 1));
        } catch (const MalformedValueError& e) {
            // A malformed value is reported as a usage error, so the run treats it as bad
            // command-line input rather than a failed document.
            throw UsageError(e.message());
        }
    }
    // The copy replaces the document only after every assignment has succeeded.
    doc = std::move(edited);
}

void applySet(BatchJob& job) {
    // All --set values form one "Set fields" edit, applied together.
    job.edit(QStringLiteral("Set fields"), [&job](CoverDocument& d) { applyAssignments(job.parser, d); });
}

// Every value is checked on a scratch document before anything is loaded or written.
void checkSet(const QCommandLineParser& parser) {
    // A default-constructed document is used and then thrown away, so only value errors that do
    // not depend on the loaded file are found here.
    CoverDocument scratch;
    applyAssignments(parser, scratch);
}

// SIDE=IMAGE of --picture, or SIDE of --clear-picture.
std::pair<Side, QString> pictureArgument(const QString& option, const QString& value) {
    const bool withImage = option == QLatin1String("picture");
    // For --clear-picture, the whole value is the side name, so no '=' is looked for.
    const qsizetype eq = withImage ? value.indexOf(QLatin1Char('=')) : value.size();
    // Without an '=', an empty name is passed to sideFromName. For --picture, "front=a.jpg" gives
    // front and "a.jpg"; "front=" fails, because eq + 1 equals the size; "x=y=z.png" splits at the
    // first '='.
    const std::optional<Side> side = sideFromName(eq < 0 ? QString() : value.left(eq));
    if (!side || (withImage && eq + 1 >= value.size())) {
        throw UsageError(
            withImage
                ? QStringLiteral("--picture needs SIDE=IMAGE with SIDE front, back, inlay or disc, got \"%1\".")
                      .arg(value)
                : QStringLiteral("--clear-picture needs front, back, inlay or disc, got \"%1\".").arg(value));
    }
    return {*side, withImage ? value.mid(eq + 1) : QString()};
}

void checkPictureArguments(const QCommandLineParser& parser, const QString& option) {
    // Checks the argument form only; the image files are opened later, by loadPictures.
    for (const QString& value : parser.values(option)) {
        pictureArgument(option, value);
    }
}

// Each picture is read before it replaces the side's (a JPEG's header only: what draws it decodes the
// size it draws, and a save decodes it whole); a failed read is the run's error, with
// the text the designer shows for it. The files are independent, so they are read side by side, at
// least one per core and the three sides at once on a smaller machine (so that the last is not read
// alone), and then given to their sides in the order named (the first failure in that order is the one
// reported).
void loadPictures(BatchJob& job) {
    // One entry per --picture, in command-line order. A failure is stored instead of thrown, so no
    // exception crosses a worker thread.
    struct Read {
        Side side;
        QString path;
        CoverDocument scratch; // holds the picture read, as the side will hold it
        std::exception_ptr failure;
    };
    std::vector<Read> reads;
    for (const QString& value : job.parser.values(QStringLiteral("picture"))) {
        const auto [side, path] = pictureArgument(QStringLiteral("picture"), value);
        reads.push_back({side, path, {}, {}});
    }
    // The atomic post-increment hands each index to exactly one thread, so no two threads load the
    // same picture.
    std::atomic<std::size_t> next{0};
    auto readFiles = [&] {
        // i is assigned in the loop condition before each use. A thread stops once the index it
        // draws is past the end.
        for (std::size_t i; (i = next++) < reads.size();) {
            try {
                loadPictureArgument(reads[i].scratch, reads[i].side, reads[i].path, JpegDecoding::Deferred);
            } catch (...) {
                reads[i].failure = std::current_exception();
            }
        }
    };
    {
        // Examples: two pictures on eight cores give two threads, and five pictures on two cores
        // give three. If hardware_concurrency() reports 0, the floor of 3 still applies.
        const std::size_t threads =
            std::min<std::size_t>(reads.size(), std::max(3u, std::thread::hardware_concurrency()));
        std::vector<std::jthread> workers;
        // The count starts at 1 because the calling thread runs readFiles too.
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(readFiles);
        }
        readFiles();
    } // joins the workers
    for (Read& read : reads) {
        try {
            if (read.failure) {
                std::rethrow_exception(read.failure);
            }
        } catch (const std::exception& e) {
            // The stored exception becomes an Error with the picture-error text and the original
            // type name.
            throw Error(pictureErrorText(e), errorTypeName(e));
        }
        // The picture is moved out of the scratch document. With two --picture values for one
        // side, the later edit replaces the earlier one.
        job.edit(QStringLiteral("Picture"),
                 [&read](CoverDocument& d) { d.picture(read.side) = std::move(read.scratch.picture(read.side)); });
    }
}

void clearPictures(BatchJob& job) {
    // Each side named is its own edit, in command-line order.
    for (const QString& value : job.parser.values(QStringLiteral("clear-picture"))) {
        const Side side = pictureArgument(QStringLiteral("clear-picture"), value).first;
        job.edit(QStringLiteral("Picture"), [side](CoverDocument& d) { clearPicture(d, side); });
    }
}

// SIDE=MODE of --fit.
std::pair<Side, PictureFit> fitArgument(const QString& value) {
    // "back=fill" gives back and Fill. "back" alone, or "=fill", fails, because a missing '='
    // passes empty text to both lookups.
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    const std::optional<Side> side = sideFromName(eq < 0 ? QString() : value.left(eq));
    const std::optional<PictureFit> fit = pictureFitFromName(eq < 0 ? QString() : value.mid(eq + 1));
    if (!side || !fit) {
        throw UsageError(
            QStringLiteral("--fit needs SIDE=MODE with SIDE front, back, inlay or disc and MODE stretch, fill "
                           "or fit, got \"%1\".")
                .arg(value));
    }
    return {*side, *fit};
}

// Each side once: two fits for one side would leave only the last.
void checkFitArguments(const QCommandLineParser& parser) {
    // A linear search is enough, since each side may appear at most once. "front=fill" together
    // with "front=fit" is rejected, while "front=fill" together with "back=fit" is accepted.
    QList<Side> seen;
    for (const QString& value : parser.values(QStringLiteral("fit"))) {
        const Side side = fitArgument(value).first;
        if (seen.contains(side)) {
            throw UsageError(QStringLiteral("--fit may be given once for each side."));
        }
        seen << side;
    }
}

// After every other edit, so that the fit sees the side's last picture and colour.
void fitPictures(BatchJob& job) {
    for (const QString& value : job.parser.values(QStringLiteral("fit"))) {
        // Copied by name: clang before 16 cannot capture a structured binding.
        const auto [side, fit] = fitArgument(value);
        job.edit(QStringLiteral("Picture fit"), [s = side, f = fit](CoverDocument& d) { setPictureFit(d, s, f); });
    }
}

// The save goes on; each field whose characters the code page cannot hold, or that is longer than the
// file holds, is named on standard error.
void warnLossyText(BatchJob& job) {
    // One field can produce both warnings.
    for (const LossyField& f : lossyTextFields(job.doc())) {
        if (!f.characters.isEmpty()) {
            job.warn(QStringLiteral(
                         "%1 holds characters that code page %2 cannot store; they are saved as \"?\": %3")
                         .arg(f.field)
                         .arg(ansiCodePage())
                         .arg(f.characters));
        }
        // A negative keptCharacters means the field was not cut short.
        if (f.keptCharacters >= 0) {
            job.warn(QStringLiteral(
                         "%1 is longer than a cover file holds; only its first %2 characters are saved.")
                         .arg(f.field)
                         .arg(f.keptCharacters));
        }
    }
}

// An output option given without any of the outputs it goes with.
void requireOutput(const QCommandLineParser& parser, const QString& option,
                   std::initializer_list<const char*> outputs) {
    QStringList names;
    // Returns as soon as any of the listed outputs is given. The names collected so far are used
    // only when none is given, and by then the list holds them all.
    for (const char* o : outputs) {
        if (parser.isSet(QString::fromLatin1(o))) {
            return;
        }
        names << QStringLiteral("--") + QString::fromLatin1(o);
    }
    // Example: --bleed with none of its outputs gives "--bleed goes with --print, --export-pdf,
    // --export-png."
    throw UsageError(QStringLiteral("--%1 goes with %2.").arg(option, names.join(QStringLiteral(", "))));
}

// The sides as their options name them, each followed by `suffix`.
QStringList sideChoices(const QString& suffix) {
    QStringList out;
    // One choice per entry of PictureSides, in that order. The suffix "=" gives choices such as
    // "front=" for --picture, and an empty suffix gives the bare names for --clear-picture.
    for (Side side : PictureSides) {
        out << QLatin1String(sideName(side)) + suffix;
    }
    return out;
}

// Every SIDE=MODE of --fit.
QStringList fitChoices() {
    QStringList out;
    for (const QString& side : sideChoices(QStringLiteral("="))) {
        // The three modes follow every side, so the list holds three choices per side, such as
        // "front=stretch".
        for (PictureFit fit : {PictureFit::Stretch, PictureFit::Fill, PictureFit::Fit}) {
            out << side + pictureFitName(fit);
        }
    }
    return out;
}

QStringList fieldChoices() {
    QStringList out;
    for (const QString& field : documentFieldNames()) {
        // Offered as choices for --set, each with the '=' already in place.
        out << field + QLatin1Char('=');
    }
    return out;
}

void dump(BatchJob& job) {
    // Flushing first keeps text already buffered ahead of the JSON; flushing after writes the JSON
    // out before the later steps run.
    job.out.flush();
    job.out << QString::fromUtf8(documentToJson(job.doc()));
    job.out.flush();
}

} // namespace

const std::vector<CliOption>& optionTable() {
    // Built once, on the first call, and then shared. The number after the help text orders the
    // steps, as fit at 190 coming after set at 160 shows. Options that only modify another option
    // repeat its number and its check, and have no step of their own.
    static const std::vector<CliOption> table{
        {{QStringLiteral("read-cd")},
         QStringLiteral("DEVICE"),
         QStringLiteral(
             "Replace the track list from the disc in DEVICE (a drive, a CUE sheet or a TOC file)."),
         100,
         [](BatchJob& job) {
             // The disc is read before the edit starts, so a failed read leaves the document
             // unchanged.
             const QList<TrackEntry> tracks = readAudioCdTracks(job.parser.value(QStringLiteral("read-cd")));
             job.edit(QStringLiteral("Read Audio CD"),
                      [&tracks](CoverDocument& d) { tracklist::replaceAllTracks(d.tracks, tracks); });
         }},
        {{QStringLiteral("cddb-lookup")},
         QStringLiteral("DEVICE"),
         QStringLiteral("Name the tracks from CDDB with the disc in DEVICE (a drive or a disc image), as the "
                        "\"CDDB\" button does."),
         120,
         cddbLookup,
         checkCddbOptions},
        {{QStringLiteral("server")},
         QStringLiteral("URL"),
         QStringLiteral("The CDDB server for --cddb-lookup (http://host/~cddb)."),
         120,
         {},
         checkCddbOptions},
        {{QStringLiteral("album")},
         QStringLiteral("N"),
         QStringLiteral("With --cddb-lookup: take the N-th of several matching albums (from 1)."),
         120,
         {},
         checkCddbOptions},
        {{QStringLiteral("print-tracks")},
         QStringLiteral("TRACKS"),
         QStringLiteral("Set the tracks' print flags: all, none, invert or a list such as 1-3,7."),
         130,
         applyPrintTracks,
         {},
         false,
         {QStringLiteral("all"), QStringLiteral("none"), QStringLiteral("invert")}},
        {{QStringLiteral("picture")},
         QStringLiteral("SIDE=IMAGE"),
         QStringLiteral("Load a JPEG or bitmap file into a side: front, back, inlay or disc (repeatable)."),
         140,
         loadPictures,
         [](const QCommandLineParser& parser) { checkPictureArguments(parser, QStringLiteral("picture")); },
         true,
         sideChoices(QStringLiteral("="))},
        {{QStringLiteral("clear-picture")},
         QStringLiteral("SIDE"),
         QStringLiteral("Remove the picture of a side: front, back, inlay or disc (repeatable)."),
         150,
         clearPictures,
         [](const QCommandLineParser& parser) {
             checkPictureArguments(parser, QStringLiteral("clear-picture"));
         },
         true,
         sideChoices({})},
        {{QStringLiteral("musicbrainz")},
         QStringLiteral("DEVICE"),
         QStringLiteral(
             "Name the tracks from MusicBrainz with the disc in DEVICE (a drive or a disc image)."),
         156,
         musicBrainzLookup,
         checkMusicBrainzOptions},
        {{QStringLiteral("musicbrainz-server")},
         QStringLiteral("URL"),
         QStringLiteral("The MusicBrainz server for --musicbrainz (default https://musicbrainz.org)."),
         156,
         {},
         checkMusicBrainzOptions},
        {{QStringLiteral("cover-art-server")},
         QStringLiteral("URL"),
         QStringLiteral("The cover art server for --cover-art (default https://coverartarchive.org)."),
         156,
         {},
         checkMusicBrainzOptions},
        {{QStringLiteral("release")},
         QStringLiteral("N"),
         QStringLiteral("With --musicbrainz: take the N-th of several releases (from 1)."),
         156,
         {},
         checkMusicBrainzOptions},
        {{QStringLiteral("cover-art")},
         {},
         QStringLiteral("With --musicbrainz: put the release's front picture on the front."),
         156,
         {},
         checkMusicBrainzOptions},
        {{QStringLiteral("set-title")},
         {},
         QStringLiteral(
             "With --musicbrainz or --cd-text: the album title into the title, the artist into the "
             "subtitle."),
         156,
         {},
         checkCdTextOptions},
        {{QStringLiteral("cd-text")},
         QStringLiteral("DEVICE"),
         QStringLiteral("Name the tracks from the CD-TEXT of the disc in DEVICE (a drive or a CUE sheet)."),
         157,
         cdTextLookup,
         checkCdTextOptions},
        {{QStringLiteral("tracks")},
         QStringLiteral("FILE"),
         QStringLiteral("Replace the track list from a text file, one track a line: title<TAB>length, "
                        "title (m:ss) or a title alone (- for standard input)."),
         124,
         applyTrackFile},
        {{QStringLiteral("track")},
         QStringLiteral("N=TITLE[|LENGTH]"),
         QStringLiteral("Set track N (from 1; one past the last appends a track) (repeatable)."),
         125,
         applyTrackSettings,
         checkTrackSettings,
         true},
        {{QStringLiteral("apply-json")},
         QStringLiteral("FILE"),
         QStringLiteral("Set every field that a JSON object in the form of --dump holds; a picture as "
                        "{\"path\": FILE} (- for standard input)."),
         126,
         applyJsonFile},
        {{QStringLiteral("fit")},
         QStringLiteral("SIDE=MODE"),
         QStringLiteral(
             "Fit the picture of a side to its box: stretch (as designed), fill (cover the box, "
             "centred, the overflow cropped) or fit (inside the box, centred, on the side's colour); "
             "repeatable for different sides."),
         190,
         fitPictures,
         checkFitArguments,
         true,
         fitChoices()},
        {{QStringLiteral("set")},
         QStringLiteral("FIELD=VALUE"),
         QStringLiteral("Set a document field (repeatable)."),
         160,
         applySet,
         checkSet,
         true,
         fieldChoices()},
        {{QStringLiteral("merge")},
         QStringLiteral("DATA.csv"),
         QStringLiteral(
             "Make one cover per row of a CSV file whose header names document fields, picture.front, "
             "picture.back, picture.inlay, picture.disc and tracks; output names are patterns such as "
             "cover-{row}.pdf or {titleText}.pdf."),
         0,
         {}},
        {{QStringLiteral("quiet")}, {}, QStringLiteral("Print no warnings, progress or summary."), 0, {}},
        {{QStringLiteral("dump")}, {}, QStringLiteral("Print the document as JSON."), 210, dump},
        {{QStringLiteral("save-as")},
         QStringLiteral("OUT"),
         QStringLiteral("Save the cover file as the designer's Save does."),
         220,
         [](BatchJob& job) {
             // --compressed has no step of its own and is read only here; its check ties it to
             // --save-as.
             const bool compressed = job.parser.isSet(QStringLiteral("compressed"));
             const QString path = job.outputPath(QStringLiteral("save-as"));
             const SaveType type = compressed ? SaveType::Compressed : SaveType::Plain;
             // The warnings come before the write, so they appear even if the save then fails.
             warnLossyText(job);
             writeOutput(job, path, [&job, type](const QString& file) { job.require(job.session.saveAs(file, type)); });
             if (path == QLatin1String("-")) {
                 job.session.setFile(path, type); // not the working file that was copied out
             }
         }},
        {{QStringLiteral("compressed")},
         {},
         QStringLiteral("With --save-as: write a compressed cover file."),
         0,
         {},
         [](const QCommandLineParser& parser) {
             if (!parser.isSet(QStringLiteral("save-as"))) {
                 throw UsageError(QStringLiteral("--compressed goes with --save-as."));
             }
         }},
        {{QStringLiteral("export-pdf")},
         QStringLiteral("OUT.pdf"),
         QStringLiteral("Print the covers to a PDF file at true size: the front-and-back sheet, then the "
                        "inlay sheet when inlayPrint is on, then the disc label sheet when discPrint is on."),
         230,
         exportPdfOption,
         checkExportPdf},
        {{QStringLiteral("export-png")},
         QStringLiteral("PREFIX"),
         QStringLiteral("Write the preview image of a view to PREFIX.png."),
         240,
         exportPng,
         [](const QCommandLineParser& parser) {
             const QString prefix = parser.value(QStringLiteral("export-png"));
             // Adding ".png" would turn these into folder names or hidden files: "out/" becomes
             // "out/.png" and ".." becomes "...png". A prefix such as "covers/front" passes.
             if (prefix.isEmpty() || prefix.endsWith(QLatin1Char('/')) || prefix == QStringLiteral(".") ||
                 prefix == QStringLiteral("..") || prefix.endsWith(QStringLiteral("/.")) ||
                 prefix.endsWith(QStringLiteral("/.."))) {
                 throw UsageError(
                     QStringLiteral("--export-png needs a file name prefix, not a folder: \"%1\".")
                         .arg(prefix));
             }
         }},
        {{QStringLiteral("view")},
         QStringLiteral("VIEW"),
         QStringLiteral("The view for --export-png: front-back (default), inlay or disc."),
         240,
         {},
         checkExportOptions,
         false,
         {QStringLiteral("front-back"), QStringLiteral("inlay")}},
        {{QStringLiteral("zoom")},
         QStringLiteral("ZOOM"),
         QStringLiteral("The zoom for --export-png: 25, 50 (default), 75 or 100."),
         240,
         {},
         checkExportOptions,
         false,
         {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100")}},
        {{QStringLiteral("measure-test-sheet")},
         QStringLiteral("SCAN"),
         QStringLiteral("Measure a scan of the printed test sheet (PNG, JPEG or bitmap; the sheet on a darker "
                        "background) and print the printer's correction as dx=MM,dy=MM,sx=PERCENT,sy=PERCENT."),
         245,
         measureTestSheetOption},
        {{QStringLiteral("scan-dpi")},
         QStringLiteral("N"),
         QStringLiteral("The resolution the scan of --measure-test-sheet was made at, in dots per inch, when its "
                        "file does not say it (or says it wrongly)."),
         0,
         {},
         checkScanDpi},
        {{QStringLiteral("store-calibration")},
         QStringLiteral("PRINTER"),
         QStringLiteral("Store the correction --measure-test-sheet measured for the named print queue, as the "
                        "calibration dialog's Save does."),
         0,
         {},
         checkStoreCalibration},
        {{QStringLiteral("print")},
         QStringLiteral("PRINTER"),
         QStringLiteral(
             "Print as the Print command does, without the dialog, on the named print queue "
             "(the default queue when PRINTER is left out), with that printer's stored calibration."),
         250,
         printOption,
         checkPrint},
        {{QStringLiteral("export-test-sheet")},
         QStringLiteral("OUT.pdf"),
         QStringLiteral("Write the printer test sheet to a PDF file."),
         260,
         exportTestSheetOption,
         checkExportTestSheet},
        {{QStringLiteral("print-test-sheet")},
         QStringLiteral("PRINTER"),
         QStringLiteral("Print the printer test sheet on the named print queue (the default queue when "
                        "PRINTER is left out), with that printer's stored calibration."),
         270,
         printTestSheetOption},
        {{QStringLiteral("calibration")},
         QStringLiteral("dx=MM,dy=MM,sx=PERCENT,sy=PERCENT"),
         QStringLiteral(
             "Correct this run's printed or exported sheets: move by dx, dy millimetres and scale by "
             "sx, sy per cent about the sheet's corner (not stored)."),
         0,
         {},
         [](const QCommandLineParser& parser) {
             // The calibration applies only to sheets that are printed or exported as PDF, so one
             // of these four outputs must also be given.
             requireOutput(parser, QStringLiteral("calibration"),
                           {"print", "export-pdf", "print-test-sheet", "export-test-sheet"});
             checkCalibration(parser);
         },
         false,
         {QStringLiteral("dx="), QStringLiteral("dy="), QStringLiteral("sx="), QStringLiteral("sy=")}},
        {{QStringLiteral("paper")},
         QStringLiteral("a4|letter"),
         QStringLiteral(
             "The paper of --export-pdf, --export-test-sheet and --print (unless given: the local "
             "paper from PAPERSIZE, the locale or /etc/papersize, else A4; the paper the printer is "
             "set to)."),
         0,
         {},
         [](const QCommandLineParser& parser) {
             // Each of these outputs has a paper size; --export-png is not among them.
             requireOutput(parser, QStringLiteral("paper"),
                           {"print", "export-pdf", "print-test-sheet", "export-test-sheet"});
             checkPaper(parser);
         },
         false,
         {QStringLiteral("a4"), QStringLiteral("letter")}},
        {{QStringLiteral("disc-sheet")},
         QStringLiteral("NAME"),
         QStringLiteral("The sheet the disc label goes out on with --export-pdf and --print: two (two labels "
                        "on the paper, the default), tray (one label on a 120 x 120 mm page for printers "
                        "that print on the disc) or a sheet defined in the designer; the sheet chosen last "
                        "there unless given."),
         0,
         {},
         [](const QCommandLineParser& parser) {
             // Only the cover outputs print disc labels, so the test-sheet outputs are not
             // accepted here.
             requireOutput(parser, QStringLiteral("disc-sheet"), {"print", "export-pdf"});
             checkDiscSheet(parser);
         }},
        {{QStringLiteral("bleed")},
         QStringLiteral("MM"),
         QStringLiteral(
             "Let pictures and colour fills reach MM millimetres (0 to 3) beyond their cut lines."),
         0,
         {},
         [](const QCommandLineParser& parser) {
             // --export-png counts here, since its preview also draws the bleed.
             requireOutput(parser, QStringLiteral("bleed"), {"print", "export-pdf", "export-png"});
             checkBleed(parser);
         },
         false,
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
    };
    return table;
}

} // namespace pw::cli
