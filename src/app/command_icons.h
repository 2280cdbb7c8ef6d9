#pragma once

#include <QIcon>
#include <QString>

namespace pw {

// Icons of the program's commands and of the program itself. The desktop's icon theme is preferred by
// its freedesktop.org name; the program's own drawings (compiled in, under ":/icons") stand in where
// the theme has none.
namespace icons {

// The command's own drawing, "commands/<ownName>.png" (16 pixels, with a 32-pixel @2x version).
QIcon ownCommandIcon(const QString& ownName);

// The theme's icon named themeName, or ownCommandIcon(ownName) when the theme has none or themeName
// is empty.
QIcon commandIcon(const QString& themeName, const QString& ownName);

// The program's icon in every rendered size: the theme's "org.platterwise.Platterwise" first (an
// installed program), the compiled-in one otherwise.
QIcon applicationIcon();

} // namespace icons
} // namespace pw
