// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/string_table.h"

#include <optional>
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace pw {

// Qt's own translations (qtbase: the buttons and texts of the standard dialogs) for `locale`, from
// Qt's translations folder, installed into `app` for the rest of the run. False when none is installed
// for that locale (English needs none).
bool installQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

// The interface language as the window uses it: "language.dll" or "language.txt" in the program's
// folder, then in the configuration places (program_paths.h); without one there, the language file of
// the user's locale in the data folder ("language.cs.txt" for LANG=cs_CZ.UTF-8). Nothing when none can
// be read.
std::optional<StringTable> loadInterfaceLanguage();

// The language file of the user's locale in the data folder, or an empty text.
QString localeLanguageFile();

} // namespace pw
