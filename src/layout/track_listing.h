// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <functional>
#include <QFont>
#include <QString>

namespace pw {

// The height in pixels of one line of text set in font, as the screen measures it (the line's extent,
// internal leading included).
int GetTextHeight(const QFont& font, const QString& text);

// The listing font: face at 8 points on the 96-dpi screen the layout was designed for.
QFont listingFont(const QString& face);

// The separator after each listed entry: CR LF for style 1, two spaces for style 2.
QString listingSeparator(int trackListStyle);

// The texts of the two listing columns.
struct ListingColumns {
    QString first;
    QString second;
    // Where each entry's text ends in its column, in entry order.
    QList<qsizetype> firstEnds;
    QList<qsizetype> secondEnds;
    int leftOut = 0; // flagged entries that style 1 had no room for
};

// Puts the flagged entries into the columns, each as its position in the whole list, ".", its display
// line and the separator. The running height grows by the measured height of each flagged entry's display
// line; in style 1 an entry goes to the first column while that height is below the first column's, then
// to the second while the rest is below the second's, and is left out after that. Style 2 puts every
// entry into the first column.
ListingColumns assignListing(const QList<TrackEntry>& tracks, int trackListStyle,
                             const std::function<int(const QString&)>& lineHeight, int firstHeight,
                             int secondHeight);

} // namespace pw
