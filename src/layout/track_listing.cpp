// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/track_listing.h"

#include "layout/font_mapping.h"

#include <QFontMetrics>

namespace pw {

// Lays out the track listing. listingFont picks the font, listingSeparator gives the separator for
// each style, and assignListing measures each flagged entry through the caller's lineHeight.
// assignListing then deals each entry to the first column, to the second, or to the left-out
// count. The running height includes the entry being placed, so an entry counts by where its
// bottom falls.
int GetTextHeight(const QFont& font, const QString& text) {
    Q_UNUSED(text); // one line's extent is as high as the font's line, whatever it holds
    return QFontMetrics(font).height();
}

QFont listingFont(const QString& face) {
    return layoutFont(face, pointsToPixels(8, 1.0));
}

QString listingSeparator(int trackListStyle) {
    return trackListStyle == 2 ? QStringLiteral("  ") : QStringLiteral("\r\n");
}

ListingColumns assignListing(const QList<TrackEntry>& tracks, int trackListStyle,
                             const std::function<int(const QString&)>& lineHeight, int firstHeight,
                             int secondHeight) {
    ListingColumns cols;
    const QString sep = listingSeparator(trackListStyle);
    long long running = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TrackEntry& t = tracks[i];
        if (!t.print) {
            continue;
        }
        const QString display = t.displayLine();
        running += lineHeight(display);
        // The number is the entry's index in the whole list, so unflagged tracks leave gaps: only
        // tracks 1 and 3 printed give "1." and "3.".
        const QString line = QString::number(i + 1) + QLatin1Char('.') + display + sep;
        if (trackListStyle == 2 || running < firstHeight) {
            cols.first += line;
            cols.firstEnds.append(cols.first.size());
        } else if (running - firstHeight < secondHeight) {
            cols.second += line;
            cols.secondEnds.append(cols.second.size());
        } else {
            ++cols.leftOut;
        }
    }
    return cols;
}

} // namespace pw
