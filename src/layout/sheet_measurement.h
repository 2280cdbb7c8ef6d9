// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"
#include "layout/calibration.h"

#include <array>
#include <QImage>
#include <QPointF>
#include <QString>

namespace pw {

// A scan that cannot be measured; the message says why and what to do.
class SheetMeasurementError : public Error {
public:
    explicit SheetMeasurementError(const QString& message) : Error(message, "ESheetMeasurementError") {}
};

// A scan file that names no resolution, measured without one given.
class ScanResolutionMissing : public SheetMeasurementError {
public:
    using SheetMeasurementError::SheetMeasurementError;
};

// What a scan of the printed test sheet shows: how the printer placed the sheet on the paper and the
// correction that makes it true.
struct SheetMeasurement {
    static constexpr double MinDpi = 150.0;
    // A print turned on the paper by more than this is worth a warning: no calibration corrects it.
    static constexpr double SkewWarningDegrees = 0.3;

    // The correction, relative to the one the sheet was printed with: mm to hundredths, per cent to
    // thousandths, within the limits of calibration.
    Calibration correction;
    // The calibration the sheet says it was printed with.
    Calibration printedWith;
    // The sheet as it came out, per axis x ↦ scale·x + offset in mm from the paper's corner.
    double scaleX = 1.0;
    double offsetX = 0.0;
    double scaleY = 1.0;
    double offsetY = 0.0;
    // How far the print is turned on the paper, in degrees, clockwise positive. Not corrected.
    double skewDegrees = 0.0;
    double dpi = 0.0;
    // Where the paper's top-left corner and the targets' centres (top-left, top-right, bottom-left,
    // bottom-right) lie in the scan, in pixels, and the directions of the paper's top and left edges.
    QPointF paperCorner;
    QPointF alongTop;
    QPointF alongLeft;
    std::array<QPointF, 4> targets;

    // The ruler's readings the printed sheet gives (A, B: the front's corner from the paper's edges;
    // C, D: the two 100 mm lines), in mm.
    double a() const;
    double b() const;
    double c() const;
    double d() const;

    // "dx=0.00,dy=0.00,sx=100.000,sy=100.000": mm with two decimals, per cent with three.
    QString correctionText() const;
    bool skewWarning() const;
    // One line about the print's skew, with the advice when it calls for a warning.
    QString skewNote() const;
};

// Measures a scan of the test sheet taken at `dpi` dots per inch: the paper's edges against the darker
// background beside them (only the top and left edges of the sheet need to show), the four targets to a
// fraction of a pixel in the paper's frame, the row that says the calibration it was printed with. The
// sheet may lie anywhere on the glass, turned by a few degrees or by quarter turns. Throws
// SheetMeasurementError.
SheetMeasurement measureTestSheet(const QImage& scan, double dpi);

// Reads a picture file of a scan and measures it at the resolution the file names, or at `dpi` when it
// is more than 0. Throws ScanResolutionMissing when neither gives one, SheetMeasurementError otherwise.
SheetMeasurement measureTestSheetFile(const QString& path, double dpi = 0.0);

} // namespace pw
