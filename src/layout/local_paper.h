// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/paper.h"

#include <optional>
#include <QString>

namespace pw {

// Where the sheet of a file output (a PDF) comes from when no paper is asked for: the first of these
// that names A4 or Letter. A printer's own paper decides for printing instead.
enum class PaperSource { Environment, Locale, SystemFile, Default };

struct LocalPaper {
    Paper paper = Paper::A4;
    PaperSource source = PaperSource::Default;
};

// The system-wide paper file of the paper library.
inline constexpr char SystemPaperFile[] = "/etc/papersize";

// The paper of the user's place: $PAPERSIZE ("a4", "letter"), then the paper of the locale's LC_PAPER
// category (as LC_ALL, LC_PAPER and LANG choose it; the "C" and "POSIX" locales name none), then the
// first line of `systemFile` that is not a comment, then A4. A source that names another paper, or
// none, is passed over.
LocalPaper localPaper(const QString& systemFile = QString::fromLatin1(SystemPaperFile));

// The paper of the locale that the environment chooses for LC_PAPER, when it is A4 or Letter.
std::optional<Paper> localePaper();

} // namespace pw
