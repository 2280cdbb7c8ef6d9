#pragma once

#include <QString>

namespace pw {

class TForm1;

// What the designer remembers between runs, in ~/.config/Platterwise/Platterwise.conf: the folder last
// used for each kind of file dialog, the window's size and place, and the preview's view and zoom.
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

} // namespace settings
} // namespace pw
