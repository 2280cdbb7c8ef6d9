// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>

namespace pw {

// The program's version text: major.minor.release " Build " build, the numbers the build gave.
QString versionText();

// The version record of a named file as text: "major.minor.release Build build" of its file version;
// "" when the file has no record or cannot be read, "0.0" when the record has no readable root block.
// Windows files carry the record as a version resource, our own executable as an ELF note that the
// build writes from the same numbers as versionText().
QString FileVersionText(const QString& fileName);

// The version text of the running program as its file's version record holds it, as the about box
// shows it: what --version prints. The numbers the build gave when the record cannot be read.
QString programVersionText();

} // namespace pw
