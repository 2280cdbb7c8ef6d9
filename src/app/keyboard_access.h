// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QKeySequence>

class QMainWindow;

namespace pw::keyboard {

// F10 opens the first menu of the window's menu bar, from where the arrow keys reach every entry, as on
// the other desktops' programs.
void addMenuBarKey(QMainWindow& window);

// The desktop's own key for a standard command (New, Save as, Quit ...), or `fallback` where the
// desktop's key scheme has none for it, so the command has a key everywhere.
QKeySequence standardShortcut(QKeySequence::StandardKey key, const QKeySequence& fallback);

} // namespace pw::keyboard
