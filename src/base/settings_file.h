// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QSettings>

namespace pw {

// The program's one settings file, $XDG_CONFIG_HOME/Platterwise/Platterwise.conf
// (~/.config/Platterwise/Platterwise.conf): what the window remembers, the printers' calibrations, the
// lookup servers, the picture limit. The window and the command line read and write the same file.
QSettings userSettings();

// False when the settings file is a pipe, a device or far too large: it is then neither read nor
// written, and every setting has its default. Decided once a run.
bool userSettingsUsable();

} // namespace pw
