// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

#include <functional>

namespace pw::cli {

// The bytes of a file an option reads (--tracks, --apply-json, --merge), or of standard input for "-".
// Only a regular file is opened.
QByteArray readInputFile(const QString& path);

// Loads FILE, or for "-" the cover file that standard input holds, exactly as the designer loads one.
void loadCoverFileOrInput(BatchJob& job, const QString& path);

// Standard input can be read once (FILE, --tracks or --apply-json as "-"); an output written to
// standard output ("-" for --export-pdf, --export-png or --save-as) must be the only thing printed
// there; --merge writes files only. Anything else is a usage error.
void checkStandardStreams(const QCommandLineParser& parser);

// Runs `write` on the output's path; for "-" on a working file whose bytes then go to standard output.
void writeOutput(BatchJob& job, const QString& path, const std::function<void(const QString& file)>& write);

} // namespace pw::cli
