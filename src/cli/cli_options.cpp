#include "cli/cli.h"
#include "cli/cli_cddb.h"
#include "cli/cli_layout.h"
#include "cli/cli_musicbrainz.h"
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
        if (eq <= 0) {
            throw UsageError(QStringLiteral("--set needs FIELD=VALUE, got \"%1\".").arg(assignment));
        }
        const QString field = assignment.left(eq);
        if (!isDocumentField(field)) {
            throw UsageError(QStringLiteral("Unknown field \"%1\" for --set. Fields: %2.")
                                 .arg(field, documentFieldNames().join(QStringLiteral(", "))));
        }
        try {
            setDocumentField(edited, field, assignment.mid(eq + 1));
        } catch (const MalformedValueError& e) {
            throw UsageError(e.message());
        }
    }
    doc = std::move(edited);
}

void applySet(BatchJob& job) {
    job.edit(QStringLiteral("Set fields"), [&job](CoverDocument& d) { applyAssignments(job.parser, d); });
}

// Every value is checked on a scratch document before anything is loaded or written.
void checkSet(const QCommandLineParser& parser) {
    CoverDocument scratch;
    applyAssignments(parser, scratch);
}

// SIDE=IMAGE of --picture, or SIDE of --clear-picture.
std::pair<Side, QString> pictureArgument(const QString& option, const QString& value) {
    const bool withImage = option == QLatin1String("picture");
    const qsizetype eq = withImage ? value.indexOf(QLatin1Char('=')) : value.size();
    const std::optional<Side> side = sideFromName(eq < 0 ? QString() : value.left(eq));
    if (!side || (withImage && eq + 1 >= value.size())) {
        throw UsageError(
            withImage
                ? QStringLiteral("--picture needs SIDE=IMAGE with SIDE front, back or inlay, got \"%1\".")
                      .arg(value)
                : QStringLiteral("--clear-picture needs front, back or inlay, got \"%1\".").arg(value));
    }
    return {*side, withImage ? value.mid(eq + 1) : QString()};
}

void checkPictureArguments(const QCommandLineParser& parser, const QString& option) {
    for (const QString& value : parser.values(option)) {
        pictureArgument(option, value);
    }
}

// Each picture is read in full before it replaces the side's; a failed read is the run's error, with
// the text the designer shows for it. The files are independent, so they are read side by side, at
// least one per core and the three sides at once on a smaller machine (so that the last is not read
// alone), and then given to their sides in the order named (the first failure in that order is the one
// reported).
void loadPictures(BatchJob& job) {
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
    std::atomic<std::size_t> next{0};
    auto readFiles = [&] {
        for (std::size_t i; (i = next++) < reads.size();) {
            try {
                loadPictureFile(reads[i].scratch, reads[i].side, reads[i].path);
            } catch (...) {
                reads[i].failure = std::current_exception();
            }
        }
    };
    {
        const std::size_t threads =
            std::min<std::size_t>(reads.size(), std::max(3u, std::thread::hardware_concurrency()));
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            helpers.emplace_back(readFiles);
        }
        readFiles();
    } // joins the helpers
    for (Read& read : reads) {
        try {
            if (read.failure) {
                std::rethrow_exception(read.failure);
            }
        } catch (const std::exception& e) {
            throw Error(pictureErrorText(e), errorTypeName(e));
        }
        job.edit(QStringLiteral("Picture"),
                 [&read](CoverDocument& d) { d.picture(read.side) = std::move(read.scratch.picture(read.side)); });
    }
}

void clearPictures(BatchJob& job) {
    for (const QString& value : job.parser.values(QStringLiteral("clear-picture"))) {
        const Side side = pictureArgument(QStringLiteral("clear-picture"), value).first;
        job.edit(QStringLiteral("Picture"), [side](CoverDocument& d) { clearPicture(d, side); });
    }
}

// SIDE=MODE of --fit.
std::pair<Side, PictureFit> fitArgument(const QString& value) {
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    const std::optional<Side> side = sideFromName(eq < 0 ? QString() : value.left(eq));
    const std::optional<PictureFit> fit = pictureFitFromName(eq < 0 ? QString() : value.mid(eq + 1));
    if (!side || !fit) {
        throw UsageError(
            QStringLiteral("--fit needs SIDE=MODE with SIDE front, back or inlay and MODE stretch, fill or fit, "
                           "got \"%1\".")
                .arg(value));
    }
    return {*side, *fit};
}

// Each side once: two fits for one side would leave only the last.
void checkFitArguments(const QCommandLineParser& parser) {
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
        const auto [side, fit] = fitArgument(value);
        job.edit(QStringLiteral("Picture fit"), [side, fit](CoverDocument& d) { setPictureFit(d, side, fit); });
    }
}

// The save goes on; each field whose characters the code page cannot hold is named on standard error.
void warnLossyText(BatchJob& job) {
    for (const LossyField& f : lossyTextFields(job.doc())) {
        job.err << QStringLiteral("Warning: %1 holds characters that code page %2 cannot store; they are saved as "
                                  "\"?\": %3\n")
                       .arg(f.field)
                       .arg(ansiCodePage())
                       .arg(f.characters);
    }
    job.err.flush();
}

void dump(BatchJob& job) {
    job.out.flush();
    job.out << QString::fromUtf8(documentToJson(job.doc()));
    job.out.flush();
}

} // namespace

const std::vector<CliOption>& optionTable() {
    static const std::vector<CliOption> table{
        {{QStringLiteral("read-cd")},
         QStringLiteral("DEVICE"),
         QStringLiteral(
             "Replace the track list from the disc in DEVICE (a drive, a CUE sheet or a TOC file)."),
         100,
         [](BatchJob& job) {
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
         applyPrintTracks},
        {{QStringLiteral("picture")},
         QStringLiteral("SIDE=IMAGE"),
         QStringLiteral("Load a JPEG or bitmap file into a side: front, back or inlay (repeatable)."),
         140,
         loadPictures,
         [](const QCommandLineParser& parser) { checkPictureArguments(parser, QStringLiteral("picture")); },
         true},
        {{QStringLiteral("clear-picture")},
         QStringLiteral("SIDE"),
         QStringLiteral("Remove the picture of a side: front, back or inlay (repeatable)."),
         150,
         clearPictures,
         [](const QCommandLineParser& parser) {
             checkPictureArguments(parser, QStringLiteral("clear-picture"));
         },
         true},
        {{QStringLiteral("musicbrainz")},
         QStringLiteral("DEVICE"),
         QStringLiteral("Name the tracks from MusicBrainz with the disc in DEVICE (a drive or a disc image)."),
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
         QStringLiteral("With --musicbrainz or --cd-text: the album title into the title, the artist into the "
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
        {{QStringLiteral("fit")},
         QStringLiteral("SIDE=MODE"),
         QStringLiteral("Fit the picture of a side to its box: stretch (as designed), fill (cover the box, "
                        "centred, the overflow cropped) or fit (inside the box, centred, on the side's colour); "
                        "repeatable for different sides."),
         190,
         fitPictures,
         checkFitArguments,
         true},
        {{QStringLiteral("set")},
         QStringLiteral("FIELD=VALUE"),
         QStringLiteral("Set a document field (repeatable)."),
         160,
         applySet,
         checkSet,
         true},
        {{QStringLiteral("dump")}, {}, QStringLiteral("Print the document as JSON."), 210, dump},
        {{QStringLiteral("save-as")},
         QStringLiteral("OUT"),
         QStringLiteral("Save the cover file as the designer's Save does."),
         220,
         [](BatchJob& job) {
             const bool compressed = job.parser.isSet(QStringLiteral("compressed"));
             warnLossyText(job);
             job.require(job.session.saveAs(job.parser.value(QStringLiteral("save-as")),
                                            compressed ? SaveType::Compressed : SaveType::Plain));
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
                        "inlay sheet when inlayPrint is on."),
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
         QStringLiteral("The view for --export-png: front-back (default) or inlay."),
         240,
         {},
         checkExportOptions},
        {{QStringLiteral("zoom")},
         QStringLiteral("ZOOM"),
         QStringLiteral("The zoom for --export-png: 25, 50 (default), 75 or 100."),
         240,
         {},
         checkExportOptions},
        {{QStringLiteral("print")},
         QStringLiteral("PRINTER"),
         QStringLiteral("Print as the Print command does, without the dialog, on the named print queue "
                        "(the default queue when PRINTER is left out)."),
         250,
         printOption,
         checkPrint},
    };
    return table;
}

} // namespace pw::cli
