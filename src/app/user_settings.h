// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace pw {

class TForm1;

// What the designer remembers between runs, in ~/.config/Platterwise/Platterwise.conf: the folder last
// used for each kind of file dialog, the window's size and place, the preview's view, zoom and Live
// switch, the recent covers and the save dialog's file type.
namespace settings {

// The kinds of file a dialog asks for; each keeps its own last folder.
enum class FolderKind { Covers, Pictures };

// The folder a dialog of that kind last used, or an empty text when none was or it no longer exists.
QString lastFolder(FolderKind kind);

// Remembers the folder of a file chosen in a dialog of that kind.
void rememberFolder(FolderKind kind, const QString& chosenFile);

// The bleed of printed pictures in mm (0 when none was set, or the stored one is out of range).
// Printer calibrations are stored here too, under each printer's name (layout/calibration.h).
double bleedMm();
void rememberBleed(double mm);

// The window's geometry, the preview's view and zoom pickers and the bleed.
void saveWindow(const TForm1& form);
void restoreWindow(TForm1& form);

// Whether the preview follows every edit ("Live"); off until the user turns it on.
bool livePreview();
void setLivePreview(bool on);

// Whether the window uses the program's own dark colours (View > Dark) rather than the desktop's.
bool darkColors();
void setDarkColors(bool on);

// The cover files last opened or saved, newest first, as stored (existing or not).
QStringList recentCovers();
void setRecentCovers(const QStringList& paths);

// The file type last chosen in the save dialog; nothing before the first choice.
std::optional<SaveType> lastSaveType();
void rememberSaveType(SaveType type);

} // namespace settings
} // namespace pw
