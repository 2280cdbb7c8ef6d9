// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_cddb.h"

#include "base/terminal_text.h"

#include "cli/program_paths.h"
#include "platform/qt_http_client.h"
#include "tracks/cddb_config.h"
#include "tracks/cddb_connect.h"
#include "tracks/cddb_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pw::cli {
namespace {

const QString CddbLookupOption = QStringLiteral("cddb-lookup");
const QString CddbServerOption = QStringLiteral("server");
const QString AlbumOption = QStringLiteral("album");

// toInt fails on text that is not a number, and zero or a negative number is refused too: "2"
// gives 2, while "0" and "two" throw UsageError.
int albumNumber(const QCommandLineParser& parser) {
    bool ok = false;
    const int n = parser.value(AlbumOption).toInt(&ok);
    if (!ok || n < 1) {
        throw UsageError(QStringLiteral("--album needs a match number from 1, got \"%1\".")
                             .arg(parser.value(AlbumOption)));
    }
    return n;
}

} // namespace

void checkCddbOptions(const QCommandLineParser& parser) {
    // Each option may appear once. The --cddb-lookup test comes before the --server test, so a
    // lone --album or --server gets the "go with" message.
    for (const QString& option : {CddbLookupOption, CddbServerOption, AlbumOption}) {
        if (parser.values(option).size() > 1) {
            throw UsageError(QStringLiteral("--%1 may be given once.").arg(option));
        }
    }
    if (!parser.isSet(CddbLookupOption)) {
        throw UsageError(QStringLiteral("--server and --album go with --cddb-lookup."));
    }
    if (!parser.isSet(CddbServerOption)) {
        throw UsageError(QStringLiteral("--cddb-lookup needs --server URL."));
    }
    if (parser.isSet(AlbumOption)) {
        albumNumber(parser);
    }
}

void cddbLookup(BatchJob& job) {
    QtHttpClient http;
    TCDDBConnect cddb(http);
    // "cddb.cfg" as the designer finds it: in the program's folder, or else in the user's data folder.
    const QString cfg = paths::findConfigFile(QStringLiteral("cddb.cfg"));
    // Without cddb.cfg, a default-constructed CddbConfig supplies the e-mail address.
    const CddbConfig config = cfg.isEmpty() ? CddbConfig{} : LoadProxySettings(cddb, cfg);
    PrepareCDDB(cddb, config.email, job.parser.value(CddbServerOption));
    // 0 stands for "no --album", since albumNumber never returns less than 1.
    const int album = job.parser.isSet(AlbumOption) ? albumNumber(job.parser) : 0;
    // lookupTrackTitles calls this with the match lines. It maps the 1-based --album to a 0-based
    // index: --album 2 of three lines gives 1, and --album 4 of three lines throws ValueError.
    const auto choose = [album](const QStringList& lines) -> std::optional<int> {
        if (album == 0) {
            QStringList shown;
            for (const QString& line : lines) {
                shown.append(terminalText(line));
            }
            throw AlbumChoiceNeeded(shown.join(QLatin1Char('\n')));
        }
        if (album > lines.size()) {
            throw ValueError(
                QStringLiteral("--album %1: the server offers %2 albums").arg(album).arg(lines.size()));
        }
        return album - 1;
    };
    try {
        // When the lookup yields nothing, the tracks stay as they are; otherwise one edit replaces
        // the whole list.
        if (auto named = lookupTrackTitles(cddb, job.parser.value(CddbLookupOption), job.doc().tracks, choose)) {
            job.edit(QStringLiteral("Titles from CDDB"), [&named](CoverDocument& d) { d.tracks = std::move(*named); });
        }
    } catch (const AlbumChoiceNeeded&) {
        // Rethrown unchanged so that runBatch still exits with 3; otherwise the catch below would
        // wrap it as a lookup error.
        throw;
    } catch (const std::exception& e) {
        // The message as the designer's error box shows it.
        throw Error(lookupErrorText(errorMessage(e)), errorTypeName(e));
    }
}

} // namespace pw::cli
