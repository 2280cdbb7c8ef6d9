// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/terminal_text.h"

namespace pw {

namespace {

// Each UTF-16 unit is tested on its own, so a surrogate half never matches. The set covers C0
// except the tab (so CR, LF and ESC count), DEL with C1 (0x7F–0x9F), U+061C, U+200E/U+200F,
// U+2028–U+202E and U+2066–U+2069.
bool actsOnTerminal(char16_t u) {
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E ||
           u == 0x200F || (u >= 0x2028 && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString terminalText(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (actsOnTerminal(u)) {
            safe += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            safe += c;
        }
    }
    return safe;
}

} // namespace pw
