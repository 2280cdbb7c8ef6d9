// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

namespace pw::cli {

// --cddb-lookup DEVICE --server URL [--album N]: names the tracks from CDDB as the "CDDB" button does,
// with the proxy and the e-mail address of "cddb.cfg" beside the program. Several matches without
// --album end the run with AlbumChoiceNeeded, carrying the match lines.
void cddbLookup(BatchJob& job);
// Checks the three options' values and that they come together, before anything runs.
void checkCddbOptions(const QCommandLineParser& parser);

} // namespace pw::cli
