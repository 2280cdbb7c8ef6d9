// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/font_mapping.h"

#include <cmath>

namespace pw {

QString installedFamily(const QString& family) {
    // Liberation Sans has Arial's metrics. DejaVu Sans at 8 points has the 13-pixel line of the old
    // screen face, which decides how many listing entries fit in a column.
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("DejaVu Sans");
    }
    return family;
}

QFont layoutFont(const QString& family, int pixelSize, bool bold) {
    QFont font(installedFamily(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    font.setBold(bold);
    font.setKerning(false);
    return font;
}

int pointsToPixels(int points, double scale) {
    return int(std::lround(points * 96.0 * scale / 72.0));
}

} // namespace pw
