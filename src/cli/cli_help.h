// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

namespace pw::cli {

// The text of --help, made from the option table, in lines of at most `width` columns: each option's
// names, then its description in a column of its own, which starts on the next line where the names
// are too long to leave it room.
QString helpText(int width = 80);

} // namespace pw::cli
