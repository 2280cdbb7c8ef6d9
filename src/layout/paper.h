// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QPageSize>
#include <QString>

namespace pw {

// The sheets a job may go out on. The layout fits both: every box keeps its distance from the sheet's
// top-left corner, and everything of both pages lies within the smaller of the two.
enum class Paper { A4, Letter };

inline QPageSize pageSizeOf(Paper paper) {
    return QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
}

// The paper a printer is set to, when it is one of ours; any other paper, or none, gives A4.
inline Paper paperFor(const QPageSize& size) {
    return size.isValid() && size.isEquivalentTo(QPageSize(QPageSize::Letter)) ? Paper::Letter : Paper::A4;
}

// "a4" or "letter" (any case).
inline std::optional<Paper> paperFromName(const QString& name) {
    if (name.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0) {
        return Paper::A4;
    }
    if (name.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0) {
        return Paper::Letter;
    }
    return std::nullopt;
}

} // namespace pw
