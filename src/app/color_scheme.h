// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QPalette>

class QAction;
class QObject;

namespace pw::scheme {

// Dark colours of the program's own: the Fusion style with this palette, whatever the desktop uses.
QPalette darkPalette();

// Switches the whole program to the dark colours, or back to the style and colours it started with
// (those of the desktop, through Qt's platform theme).
void useDark(bool dark);
bool isDark();

// View > "Dark" (object name "Dark1"): checkable, remembered in the settings; made checked and applied
// when it was left on.
QAction* makeDarkAction(QObject* parent);

} // namespace pw::scheme
