// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/track_length.h"

#include <QStringList>

namespace pw::tracklength {

namespace {

// More minutes than any recording has, and few enough digits to keep the sums in range.
constexpr int MaxMinuteDigits = 6;

bool allDigits(const QString& s) {
    for (QChar c : s) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// A part after a colon: one or two digits below 60.
std::optional<int> sixtieth(const QString& part) {
    if (part.isEmpty() || part.size() > 2 || !allDigits(part)) {
        return std::nullopt;
    }
    const int v = part.toInt();
    return v < 60 ? std::optional<int>(v) : std::nullopt;
}

// The leading part: any number of digits (none reads as 0).
std::optional<qint64> leading(const QString& part) {
    if (part.size() > MaxMinuteDigits || !allDigits(part)) {
        return std::nullopt;
    }
    return part.isEmpty() ? 0 : part.toLongLong();
}

QString form(qint64 minutes, int seconds) {
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QString> normalize(const QString& typed) {
    QStringList parts = typed.split(QLatin1Char(':'));
    bool blank = true;
    for (QString& p : parts) {
        p = p.trimmed();
        blank = blank && p.isEmpty();
    }
    if (blank && parts.size() <= 2) {
        return QStringLiteral("00:00");
    }
    if (parts.size() == 1) {
        // Digits alone: the last two are the seconds, the rest the minutes ("325" is 3:25).
        const QString& digits = parts[0];
        const auto minutes = leading(digits.left(std::max<qsizetype>(0, digits.size() - 2)));
        const auto seconds = sixtieth(digits.right(2));
        if (!minutes || !seconds) {
            return std::nullopt;
        }
        return form(*minutes, *seconds);
    }
    if (parts.size() == 2) {
        const auto minutes = leading(parts[0]);
        const auto seconds = sixtieth(parts[1]);
        if (!minutes || !seconds) {
            return std::nullopt;
        }
        return form(*minutes, *seconds);
    }
    if (parts.size() == 3) {
        const auto hours = leading(parts[0]);
        const auto minutes = sixtieth(parts[1]);
        const auto seconds = sixtieth(parts[2]);
        if (!hours || !minutes || !seconds || parts[0].isEmpty()) {
            return std::nullopt;
        }
        return form(*hours * 60 + *minutes, *seconds);
    }
    return std::nullopt;
}

} // namespace pw::tracklength
