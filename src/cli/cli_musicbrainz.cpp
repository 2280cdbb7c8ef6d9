// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_musicbrainz.h"

#include "base/settings_file.h"
#include "base/terminal_text.h"
#include "cli/program_paths.h"
#include "cli/version.h"
#include "pictures/picture_data.h"
#include "pictures/picture_reader.h"
#include "platform/qt_http_client.h"
#include "tracks/cddb_config.h"

namespace pw::cli {
namespace {

// Option names without their leading dashes, as QCommandLineParser takes them; the UsageError
// texts put the "--" back in front.
const QString MusicBrainzOption = QStringLiteral("musicbrainz");
const QString MusicBrainzServerOption = QStringLiteral("musicbrainz-server");
const QString CoverServerOption = QStringLiteral("cover-art-server");
const QString ReleaseOption = QStringLiteral("release");
const QString CoverArtOption = QStringLiteral("cover-art");
const QString SetTitleOption = QStringLiteral("set-title");
const QString CdTextOption = QStringLiteral("cd-text");

// Used twice: checkMusicBrainzOptions calls it only to reject a bad value before the run starts,
// and musicBrainzLookup calls it again for the number itself.
int releaseNumber(const QCommandLineParser& parser) {
    bool ok = false;
    const int n = parser.value(ReleaseOption).toInt(&ok);
    // The value "0", "-2", "two" or an empty one all end here with the raw text quoted, so any
    // value returned is at least 1.
    if (!ok || n < 1) {
        throw UsageError(QStringLiteral("--release needs a release number from 1, got \"%1\".")
                             .arg(parser.value(ReleaseOption)));
    }
    return n;
}

void checkServer(const QCommandLineParser& parser, const QString& option) {
    // An option left out is accepted, and the server from the user's settings stays in use.
    if (!parser.isSet(option)) {
        return;
    }
    const QUrl url(parser.value(option), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        throw UsageError(QStringLiteral("--%1 needs an http or https address, got \"%2\".")
                             .arg(option, parser.value(option)));
    }
}

// Errors as the designer's error box shows them.
[[noreturn]] void rethrowAsLookupError(const std::exception& e) {
    QString text = errorMessage(e);
    // Adds a closing full stop only when the last character sorts above '.': "Not found" becomes
    // "Not found.", while text ending in '.', '!', ')' or a space is kept as it is. An empty
    // message stays empty.
    if (!text.isEmpty() && text.back() > u'.') {
        text += QLatin1Char('.');
    }
    // The error's type name is carried over, so the rethrown Error still says what kind of failure
    // it was.
    throw Error(text, errorTypeName(e));
}

} // namespace

QString userAgentVersion() {
    // Keeps the text before the first space of versionText(), so any words after the number are
    // left out; a text with no space comes back whole.
    return versionText().section(QLatin1Char(' '), 0, 0);
}

MusicBrainzSettings musicBrainzSettings() {
    // Each field starts from MusicBrainzSettings' own value, which is used whenever the user
    // setting is absent.
    MusicBrainzSettings s;
    const QSettings user = userSettings();
    s.server = user.value(QStringLiteral("musicBrainzServer"), s.server).toString();
    s.coverArtServer = user.value(QStringLiteral("coverArtServer"), s.coverArtServer).toString();
    const QString cfg = paths::findConfigFile(QStringLiteral("cddb.cfg"));
    // Without a cddb.cfg, a default CddbConfig supplies the proxy fields, so a missing file is not
    // an error.
    const CddbConfig config = cfg.isEmpty() ? CddbConfig{} : readCddbConfig(cfg);
    s.http.proxyHost = config.proxyServer;
    s.http.proxyPort = config.proxyPort;
    s.http.proxyUsername = config.proxyUsername;
    s.http.proxyPassword = config.proxyPassword;
    // The cddb email is the contact only when it differs from DefaultCddbEmail; an unchanged
    // default falls back to the homePage setting, or to the project's home page when that is unset
    // too.
    s.contact = config.email != QLatin1String(DefaultCddbEmail)
                    ? config.email
                    : user.value(QStringLiteral("homePage"), QStringLiteral("https://platterwise.org/")).toString();
    return s;
}

QStringList readFetchedPictures(DiscLookupResult& result) {
    QStringList errors;
    for (FetchedPicture& p : result.pictures) {
        // Each picture is decoded in place, and a failure is caught per picture. One unreadable
        // picture does not stop the others, and its image is left unassigned.
        try {
            p.image = readPictureData(p.data);
        } catch (const std::exception& e) {
            errors.append(pictureErrorText(e));
        }
    }
    return errors;
}

void checkMusicBrainzOptions(const QCommandLineParser& parser) {
    // --set-title is not in this list: it also goes with --cd-text and is checked by
    // checkCdTextOptions.
    if (!parser.isSet(MusicBrainzOption)) {
        for (const QString& option : {MusicBrainzServerOption, CoverServerOption, ReleaseOption, CoverArtOption}) {
            if (parser.isSet(option)) {
                throw UsageError(QStringLiteral("--%1 goes with --musicbrainz.").arg(option));
            }
        }
        return;
    }
    // --cover-art is a flag and is not counted. The other four take a value, and a second copy
    // would be silently ignored by parser.value().
    for (const QString& option : {MusicBrainzOption, MusicBrainzServerOption, CoverServerOption, ReleaseOption}) {
        if (parser.values(option).size() > 1) {
            throw UsageError(QStringLiteral("--%1 may be given once.").arg(option));
        }
    }
    checkServer(parser, MusicBrainzServerOption);
    checkServer(parser, CoverServerOption);
    if (parser.isSet(ReleaseOption)) {
        releaseNumber(parser);
    }
}

void checkCdTextOptions(const QCommandLineParser& parser) {
    if (parser.values(CdTextOption).size() > 1) {
        throw UsageError(QStringLiteral("--cd-text may be given once."));
    }
    // --set-title given alone, without either lookup, is rejected before the run starts.
    if (parser.isSet(SetTitleOption) && !parser.isSet(MusicBrainzOption) && !parser.isSet(CdTextOption)) {
        throw UsageError(QStringLiteral("--set-title goes with --musicbrainz or --cd-text."));
    }
}

void musicBrainzLookup(BatchJob& job) {
    MusicBrainzSettings settings = musicBrainzSettings();
    // Servers from the command line override the stored settings for this run only; nothing is
    // written back.
    if (job.parser.isSet(MusicBrainzServerOption)) {
        settings.server = job.parser.value(MusicBrainzServerOption);
    }
    if (job.parser.isSet(CoverServerOption)) {
        settings.coverArtServer = job.parser.value(CoverServerOption);
    }
    QtHttpClient http;
    MusicBrainzClient client(http, settings, userAgentVersion());
    DiscLookupOptions options;
    // One flag drives both: the album title goes into the title and the artist into the subtitle.
    options.setTitle = options.setSubtitle = job.parser.isSet(SetTitleOption);
    options.frontPicture = job.parser.isSet(CoverArtOption);
    // Zero means "no --release". It cannot clash with a real number, because releaseNumber never
    // returns less than 1.
    const int release = job.parser.isSet(ReleaseOption) ? releaseNumber(job.parser) : 0;
    const ReleaseChooser choose = [release](const QList<ReleaseCandidate>& candidates,
                                            const DiscLookupOptions& defaults) -> std::optional<ReleaseChoice> {
        // With no --release, any call to the chooser ends the run, listing each candidate's line
        // passed through terminalText.
        if (release == 0) {
            QStringList lines;
            for (const ReleaseCandidate& c : candidates) {
                lines.append(terminalText(c.line));
            }
            throw AlbumChoiceNeeded(lines.join(QLatin1Char('\n')));
        }
        // --release is counted from 1: with two candidates, --release 2 takes index 1 with the
        // lookup's default options, and --release 3 is an Error.
        if (release > candidates.size()) {
            throw Error(QStringLiteral("--release %1: MusicBrainz offers %2 releases.").arg(release).arg(candidates.size()));
        }
        return ReleaseChoice{release - 1, defaults};
    };
    DiscLookupOutcome outcome;
    try {
        outcome = lookupMusicBrainz(client, job.parser.value(MusicBrainzOption), job.doc(), options, choose);
    } catch (const AlbumChoiceNeeded&) {
        throw;
    } catch (const std::exception& e) {
        rethrowAsLookupError(e);
    }
    if (!outcome.result) {
        // No release: nothing changes, and the run says so without failing, as the designer does.
        job.note(outcome.message);
        return;
    }
    // The pictures are decoded before any edit. An unreadable one fails the run with all picture
    // errors joined by newlines, and the document is left untouched.
    const QStringList pictureErrors = readFetchedPictures(*outcome.result);
    if (!pictureErrors.isEmpty()) {
        throw Error(pictureErrors.join(QLatin1Char('\n')));
    }
    // The result's notes are reported only once the pictures have read successfully.
    for (const QString& note : outcome.result->notes) {
        job.note(note);
    }
    const DiscLookupResult& result = *outcome.result;
    job.edit(QStringLiteral("Titles from MusicBrainz"), [&result](CoverDocument& d) { applyDiscLookup(d, result); });
}

void cdTextLookup(BatchJob& job) {
    DiscLookupOptions options;
    options.setTitle = options.setSubtitle = job.parser.isSet(SetTitleOption);
    const QString drive = job.parser.value(CdTextOption);
    DiscLookupOutcome outcome;
    try {
        // No chooser is passed, and, unlike musicBrainzLookup, an outcome without a result is an
        // error carrying the outcome's message.
        outcome = lookupCdText(drive, job.doc(), options, {});
    } catch (const std::exception& e) {
        rethrowAsLookupError(e);
    }
    if (!outcome.result) {
        throw Error(outcome.message);
    }
    const DiscLookupResult& result = *outcome.result;
    job.edit(QStringLiteral("Titles from CD-TEXT"), [&result](CoverDocument& d) { applyDiscLookup(d, result); });
}

} // namespace pw::cli
