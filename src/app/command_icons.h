// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QIcon>
#include <QString>

namespace pw {

// Icons of the program's commands and of the program itself. The desktop's icon theme is preferred by
// its freedesktop.org name; the program's own drawings (compiled in, under ":/icons") stand in where
// the theme has none.
namespace icons {

// The command's own drawing, "commands/<ownName>.png" (16 pixels, with a 32-pixel @2x version), or its
// dark-colours drawing "commands-dark/<ownName>.png" while the application's palette is dark.
QIcon ownCommandIcon(const QString& ownName);

// The theme's icon named themeName, or ownCommandIcon(ownName) when the theme has none, the desktop
// names no icon theme (only Qt's fallback "hicolor") or themeName is empty.
QIcon commandIcon(const QString& themeName, const QString& ownName);

// The program's icon in the sizes a window shows (16 to 64 pixels): the desktop theme's "org.platterwise.Platterwise" first,
// the compiled-in one otherwise (also what an installed program puts into "hicolor").
QIcon applicationIcon();

} // namespace icons
} // namespace pw
