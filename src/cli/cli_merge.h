// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

#include <QHash>
#include <vector>

namespace pw::cli {

// --merge DATA.csv: one cover per data row of the CSV file, each its own document made from the
// loaded FILE with the line's edits, then the row's values (document fields in their --set forms,
// "picture.front", "picture.back", "picture.inlay" and "tracks" as files relative to the CSV file's
// folder; an empty value keeps the template's), then the outputs, whose file names are patterns.
// Rows are made in parallel (in row order on one thread when they are printed); a failed row is
// reported with its number and the others go on. Returns the exit code: 1 when any row failed.
int runMerge(BatchJob& job, const std::vector<const CliOption*>& steps);

// The names a pattern's "{NAME}" parts use, in order.
QStringList patternNames(const QString& pattern);
// The pattern with each "{NAME}" replaced by its value from `fields`, in which every character that
// cannot be in a file name (or that file systems of other systems refuse) becomes "_". A name missing
// from `fields` is a UsageError.
QString expandNamePattern(const QString& pattern, const QHash<QString, QString>& fields);
// The folder every name made from `pattern` stays in: the folder its text before the first "{NAME}"
// names, the current folder for a name without one; absolute and clean.
QString patternFolder(const QString& pattern);
// Whether `expanded`, a name made from `pattern`, stays inside patternFolder(pattern): an empty value
// could make "{artist}/{titleText}.pwx" the absolute "/Hello.pwx".
bool staysInPatternFolder(const QString& pattern, const QString& expanded);
// A value made safe to be part of one file name.
QString safeFileNamePart(const QString& value);

} // namespace pw::cli
