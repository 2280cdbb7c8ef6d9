// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QFont>
#include <QString>

namespace pw {

// The layout names the faces of the system it was designed on. These give the installed face that stands
// in for a name, and a font at an exact pixel size, so that measures do not depend on the screen.
QString installedFamily(const QString& family);
QFont layoutFont(const QString& family, int pixelSize, bool bold = false);

// A point size selected for a device of 96 × s dots per inch, rounded as the layout's fonts are.
int pointsToPixels(int points, double scale);

} // namespace pw
