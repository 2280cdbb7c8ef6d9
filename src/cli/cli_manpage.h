// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>

namespace pw::cli {

// The manual page platterwise(1) in roff, made from the option table that --help shows.
QString manPage(const QString& version);

// The bash completion of platterwise, made from the same table: option names, and for their values
// the sides, fields, views, zooms and track choices they take, printer names or file names.
QString bashCompletion();

} // namespace pw::cli
