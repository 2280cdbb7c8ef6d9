// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <QString>
#include <QTransform>

namespace pw {

// A calibration value or text that cannot be used; the message names the limit or the form.
class CalibrationError : public ValueError {
public:
    using ValueError::ValueError;
};

// The correction for one printer's feed and scale: every point of the sheet, measured from its
// top-left corner, is scaled by sx and sy per cent about that corner and then moved by dx and dy
// millimetres. The identity (0, 0, 100, 100) changes nothing.
struct Calibration {
    static constexpr double MaxOffsetMm = 10.0;
    static constexpr double MinScalePercent = 95.0;
    static constexpr double MaxScalePercent = 105.0;

    double dx = 0.0;   // mm, positive to the right
    double dy = 0.0;   // mm, positive downwards
    double sx = 100.0; // per cent
    double sy = 100.0;

    bool isIdentity() const { return dx == 0.0 && dy == 0.0 && sx == 100.0 && sy == 100.0; }
    bool operator==(const Calibration&) const = default;

    // Throws CalibrationError naming the limit when a value lies outside it: offsets within ±10 mm,
    // scales within 95–105 %.
    void validate() const;

    // The transform of output pixels measured from the sheet's corner, for an output with that many
    // pixels to the millimetre.
    QTransform transform(double pixelsPerMm) const;

    // "dx=MM,dy=MM,sx=PERCENT,sy=PERCENT", each key at most once and any left out (it then keeps
    // its identity value). Throws CalibrationError for anything malformed or outside the limits.
    static Calibration parse(const QString& text);
    // The same form, shortest decimal figures.
    QString toString() const;

    // The calibration that makes a printer true, from a test sheet it printed with `inEffect`
    // applied: the front's top-left corner found a and b mm from the sheet's left and top edges,
    // and the two 100 mm lines found c (across) and d (down) mm long. Throws CalibrationError when
    // a measurement cannot be right (a length of 0 or less) or the result lies outside the limits.
    static Calibration fromMeasurements(const Calibration& inEffect, double a, double b, double c, double d);
    // The same from the sheet as it came out, per axis x ↦ q·x + o in mm from the sheet's corner (q = 1
    // and o = 0 for a true print), unrounded and not checked against the limits.
    static Calibration fromSheetMap(const Calibration& inEffect, double qx, double ox, double qy, double oy);
};

// The front's top-left corner on the sheet as the layout places it, in mm from the sheet's corner.
double frontCornerXmm();
double frontCornerYmm();

// The calibration stored for a printer in the user's settings (the identity when none is), and
// storing one (the identity removes the entry). `printer` is the print queue's name.
Calibration storedCalibration(const QString& printer);
void storeCalibration(const QString& printer, const Calibration& calibration);

} // namespace pw
