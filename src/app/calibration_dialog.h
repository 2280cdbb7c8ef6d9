// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"
#include "layout/sheet_measurement.h"

#include <functional>
#include <optional>
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace pw {

// Printer calibration: the user picks a printer, enters what the ruler shows on its test sheet (the
// front's corner A and B from the paper's edges, the lengths C and D of the two 100 mm lines) or has a
// scan of the sheet measured (a picture file, or the scanner), and saves the correction worked out from
// them under the printer's name. Every later job to that printer is
// printed with it; PDF and PNG exports never are.
class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    CalibrationDialog(const QString& printer, QWidget* parent = nullptr);

    QString printerName() const;
    // The correction the measurements give for the printer chosen, with its stored one in effect
    // on the test sheet. Throws CalibrationError naming the limit.
    Calibration result() const;

    // Stores the result for the printer chosen; false, with the reason shown, when it is refused.
    bool save();
    // Removes the printer's calibration.
    void reset();

    // "Measure a scan ..." after the file is chosen, and "Scan the test sheet": the measured readings fill
    // the fields and the measured correction becomes the result until a field is changed; a scan that
    // cannot be measured says why beside the buttons. False when nothing was measured.
    bool measureScanFile(const QString& path);
    bool scanTestSheet();
    void useMeasurement(const SheetMeasurement& measurement);

    // Prints a test sheet on the printer chosen (the dialog's "Print test sheet ..." button).
    std::function<void(const QString& printer)> printTestSheet;

private:
    void printerChosen();
    void measurementsChanged();
    void showResult();
    void fitHeight();

    QComboBox* m_printer = nullptr;
    QLabel* m_inEffect = nullptr;
    QDoubleSpinBox* m_a = nullptr;
    QDoubleSpinBox* m_b = nullptr;
    QDoubleSpinBox* m_c = nullptr;
    QDoubleSpinBox* m_d = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_scanned = nullptr;
    std::optional<SheetMeasurement> m_measured;
};

} // namespace pw
