// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"

#include <QPoint>

class QPainter;

namespace pw {

class OutputProgress;
class ScaledPictureCache;
class TLightRep;

// Draws a page's layout area, box by box in drawing order, onto any painter: a page pixel v becomes
// output pixel trunc(v × scale). The preview renders at scale 1; a printer or PDF at its own
// resolution ÷ 96, where composed pictures and spine text are drawn afresh at that resolution.
// physicalOffset is the output's distance from the sheet's corner to its printable area, in output
// pixels: the page moves left and up by exactly that much, so that page (0, 0) is the sheet's corner
// and every box lands where it would on an output that could print to the edge. Nothing is erased
// first. A calibration, when given, scales and moves everything about the sheet's corner (a printer's
// own correction). A progress, when given, counts each box drawn and stops the drawing (OutputCancelled)
// before the next box once it is cancelled.
class PageRenderer {
public:
    static void render(QPainter& painter, const TLightRep& page, double scale, QPoint physicalOffset = {},
                       ScaledPictureCache* cache = nullptr, const Calibration& calibration = {},
                       OutputProgress* progress = nullptr);
};

} // namespace pw
