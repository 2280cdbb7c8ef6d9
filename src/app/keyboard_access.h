#pragma once

class QMainWindow;

namespace pw::keyboard {

// F10 opens the first menu of the window's menu bar, from where the arrow keys reach every entry, as on
// the other desktops' programs.
void addMenuBarKey(QMainWindow& window);

} // namespace pw::keyboard
