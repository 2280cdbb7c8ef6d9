// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QPixmap>
#include <QWidget>

namespace pw {

// The splash picture of the program's resources ("SPLASH", 360 x 80, 256 colours), loaded anew at
// each call.
QPixmap splashPicture();

// The splash window: a borderless window, centred on the desktop, that shows the splash picture
// while the program starts.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    static constexpr int WaitMilliseconds = 100;

    TForm3();

    // Shows the window, paints it at once and waits a moment.
    void showAndWait();
};

} // namespace pw
