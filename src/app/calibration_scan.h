// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/sheet_measurement.h"

#include <optional>
#include <QString>

class QWidget;

namespace pw {

class ScannerDevice;

// Measuring the printed test sheet for the calibration dialog: a scan read from a picture file, or one
// made on the scanner at 300 dpi with the acquire dialog's progress box and its Cancel.
class CalibrationScan {
public:
    static constexpr int ScanDpi = 300;

    // A measurement, or why there is none (empty when the user cancelled).
    struct Outcome {
        std::optional<SheetMeasurement> measurement;
        QString problem;
    };

    // Measures the scan in a picture file; one that names no resolution asks for it.
    static Outcome fromFile(QWidget* parent, const QString& path);
    // Scans the sheet on the scanner the user chooses (the only one without asking) and measures it.
    static Outcome fromScanner(QWidget* parent);
    // Sets the scanner to what measuring needs (300 dpi or the nearest it has above, grey, the whole
    // glass, no preview) and gives the resolution it will scan at.
    static double prepareScanner(ScannerDevice& device);
};

} // namespace pw
