// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <QString>

namespace pw {

// The name a cover file gets when the user picks its file type in the save dialog: the compressed
// type turns "x.pwx", "x.plw" or "x.comp" into "x.plw.comp", the plain one turns "x.plw.comp" or
// "x.comp" into "x.plw", and of two cover extensions ("x.plw.pwx") keeps the last. A name without an
// extension, or with one of another kind, is the user's and stays as it is (the dialog's default
// extension completes a bare name).
QString coverFileNameForType(const QString& name, SaveType type);

} // namespace pw
