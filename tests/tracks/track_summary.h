// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <QStringList>

namespace pw::test {

// Titles, lengths and flags as one text per track: "A|01:00|x" for a printed track.
inline QStringList trackSummary(const QList<TrackEntry>& tracks) {
    QStringList s;
    for (const TrackEntry& t : tracks) {
        s << t.title + QLatin1Char('|') + t.length + (t.print ? QStringLiteral("|x") : QString());
    }
    return s;
}

} // namespace pw::test
