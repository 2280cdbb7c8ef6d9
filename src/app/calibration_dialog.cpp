// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/calibration_dialog.h"

#include "app/calibration_scan.h"

#include <cmath>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw {

namespace {

// Lets the user pick a printer and build its calibration either from four ruler readings A to D or
// from a measured scan of the printed test sheet. The spin boxes feed measurementsChanged and
// showResult, which preview the correction computed from the printer's stored calibration and the
// readings; a scan measurement instead sets m_measured, whose own correction takes precedence
// until a field is edited. Save stores result() for the chosen printer, Remove stores an identity
// calibration, and printing the test sheet goes through the printTestSheet callback.
QDoubleSpinBox* measureBox(const char* name, double min, double max, double value) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// An identity calibration is shown as "none" rather than as its numbers.
QString describe(const Calibration& c) {
    return c.isIdentity() ? QStringLiteral("none") : c.toString();
}

} // namespace

CalibrationDialog::CalibrationDialog(const QString& printer, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("Printer calibration"));

    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("CalibrationPrinter"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    // A printer that is not installed is still added, so its stored calibration can be viewed and
    // replaced.
    if (!printer.isEmpty() && m_printer->findText(printer) < 0) {
        m_printer->addItem(printer);
    }
    m_printer->setCurrentText(printer);
    m_inEffect = new QLabel;
    m_inEffect->setObjectName(QStringLiteral("CalibrationInEffect"));
    // The corner offsets start at their values rounded to a tenth of a millimetre: 12.347 becomes
    // 123.47, rounds to 123 and ends as 12.3.
    m_a = measureBox("MeasureA", 0, 30, std::round(frontCornerXmm() * 10) / 10);
    m_b = measureBox("MeasureB", 0, 30, std::round(frontCornerYmm() * 10) / 10);
    m_c = measureBox("MeasureC", 80, 120, 100);
    m_d = measureBox("MeasureD", 80, 120, 100);
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("CalibrationResult"));
    m_result->setWordWrap(true);
    m_scanned = new QLabel;
    m_scanned->setObjectName(QStringLiteral("CalibrationScanned"));
    m_scanned->setWordWrap(true);

    auto* intro = new QLabel(QStringLiteral(
        "Print a test sheet on the printer, measure A, B, C and D on it with a ruler as the sheet "
        "explains and enter them here. The correction is saved for this printer and applied to "
        "every job sent to it. Instead of a ruler, the program can measure a scan of the sheet: scan it "
        "with the lid open or with a dark sheet behind the paper, so that its edges show."));
    intro->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), m_printer);
    form->addRow(QStringLiteral("Calibration in effect:"), m_inEffect);
    form->addRow(QStringLiteral("&A (left edge to the square):"), m_a);
    form->addRow(QStringLiteral("&B (top edge to the square):"), m_b);
    form->addRow(QStringLiteral("&C (line across):"), m_c);
    form->addRow(QStringLiteral("&D (line down):"), m_d);
    form->addRow(QStringLiteral("New calibration:"), m_result);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Reset | QDialogButtonBox::Cancel);
    QPushButton* sheet =
        buttons->addButton(QStringLiteral("Print &test sheet ..."), QDialogButtonBox::ActionRole);
    sheet->setObjectName(QStringLiteral("CalibrationTestSheet"));
    QPushButton* measure =
        buttons->addButton(QStringLiteral("&Measure a scan ..."), QDialogButtonBox::ActionRole);
    measure->setObjectName(QStringLiteral("CalibrationMeasureScan"));
    QPushButton* scanSheet =
        buttons->addButton(QStringLiteral("Sca&n the test sheet"), QDialogButtonBox::ActionRole);
    scanSheet->setObjectName(QStringLiteral("CalibrationScanSheet"));
    buttons->button(QDialogButtonBox::Reset)->setText(QStringLiteral("&Remove calibration"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_scanned);
    layout->addWidget(buttons);

    connect(m_printer, &QComboBox::currentTextChanged, this, &CalibrationDialog::printerChosen);
    for (QDoubleSpinBox* box : {m_a, m_b, m_c, m_d}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::measurementsChanged);
    }
    // Save closes the dialog only when storing succeeded; a missing printer or a CalibrationError
    // leaves it open with a warning.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Removing the calibration closes the dialog at once, without Save.
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, [this] {
        reset();
        accept();
    });
    connect(sheet, &QPushButton::clicked, this, [this] {
        // printTestSheet is a callback member; when it is empty the button does nothing.
        if (printTestSheet) {
            printTestSheet(printerName());
        }
    });
    connect(measure, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Measure a scan of the test sheet"), QString(),
            QStringLiteral("Scans (*.png *.jpg *.jpeg *.tif *.tiff *.bmp);;All files (*)"));
        if (!path.isEmpty()) {
            measureScanFile(path);
        }
    });
    connect(scanSheet, &QPushButton::clicked, this, &CalibrationDialog::scanTestSheet);
    // Fills the in-effect and new calibration labels for the starting printer, since
    // setCurrentText above ran before the signal was connected.
    printerChosen();
}

// Returns true only when the scan yielded a measurement; with neither a measurement nor a problem
// text the labels stay as they were.
bool CalibrationDialog::measureScanFile(const QString& path) {
    const CalibrationScan::Outcome outcome = CalibrationScan::fromFile(this, path);
    if (outcome.measurement) {
        useMeasurement(*outcome.measurement);
    } else if (!outcome.problem.isEmpty()) {
        m_scanned->setText(QStringLiteral("The scan was not measured. ") + outcome.problem);
        fitHeight();
    }
    return outcome.measurement.has_value();
}

// Same handling as measureScanFile, with the sheet taken from the scanner instead of a file.
bool CalibrationDialog::scanTestSheet() {
    const CalibrationScan::Outcome outcome = CalibrationScan::fromScanner(this);
    if (outcome.measurement) {
        useMeasurement(*outcome.measurement);
    } else if (!outcome.problem.isEmpty()) {
        m_scanned->setText(QStringLiteral("The scan was not measured. ") + outcome.problem);
        fitHeight();
    }
    return outcome.measurement.has_value();
}

void CalibrationDialog::useMeasurement(const SheetMeasurement& measurement) {
    // The readings the scan gives, in the fields a ruler fills; the result is the scan's own correction,
    // to a thousandth of a per cent, until a field is changed by hand.
    const std::pair<QDoubleSpinBox*, double> readings[] = {
        {m_a, measurement.a()}, {m_b, measurement.b()}, {m_c, measurement.c()}, {m_d, measurement.d()}};
    // Signals are blocked while the readings are filled in, since measurementsChanged would
    // otherwise discard the measurement stored just below.
    for (const auto& [box, value] : readings) {
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
    m_measured = measurement;
    const QString printedWith =
        measurement.printedWith.isIdentity()
            ? QStringLiteral("printed without a calibration")
            : QStringLiteral("printed with calibration %1").arg(measurement.printedWith.toString());
    m_scanned->setText(
        QStringLiteral("Measured from the scan (%1 dpi) of a sheet %2. %3")
            .arg(QString::number(measurement.dpi, 'g', 6), printedWith, measurement.skewNote()));
    showResult();
    fitHeight();
}

void CalibrationDialog::fitHeight() {
    // A longer text below the fields grows the dialog rather than being squeezed into it.
    QLayout* l = layout();
    l->activate();
    // Word-wrapped labels make the needed height depend on the width, so the layout is asked for
    // the height at the current width when it supports that.
    const int needed = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
    // The dialog only grows here; it is never shrunk.
    if (needed > height()) {
        resize(width(), needed);
    }
}

QString CalibrationDialog::printerName() const {
    return m_printer->currentText();
}

Calibration CalibrationDialog::result() const {
    // A scan measurement takes precedence; otherwise the correction is computed from the current
    // printer's stored calibration and the four fields, which may throw CalibrationError.
    if (m_measured) {
        return m_measured->correction;
    }
    return Calibration::fromMeasurements(storedCalibration(printerName()), m_a->value(), m_b->value(),
                                         m_c->value(), m_d->value());
}

bool CalibrationDialog::save() {
    // Storing needs a printer name; an empty one gets a warning and nothing is saved.
    if (printerName().isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Choose the printer the test sheet came from."));
        return false;
    }
    try {
        storeCalibration(printerName(), result());
    } catch (const CalibrationError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return false;
    }
    return true;
}

void CalibrationDialog::reset() {
    // With no printer named, removal does nothing, yet the Reset handler still closes the dialog.
    if (!printerName().isEmpty()) {
        storeCalibration(printerName(), Calibration{});
    }
}

void CalibrationDialog::printerChosen() {
    // The new calibration depends on the printer's stored one, so it is recomputed on every
    // printer change.
    m_inEffect->setText(describe(storedCalibration(printerName())));
    showResult();
}

void CalibrationDialog::measurementsChanged() {
    if (m_measured) {
        m_measured.reset(); // a reading typed over the scan's
        m_scanned->clear();
    }
    showResult();
}

void CalibrationDialog::showResult() {
    if (m_measured) {
        m_result->setText(m_measured->correctionText());
        return;
    }
    // Readings the calibration cannot use show the error's message in place of the result.
    try {
        m_result->setText(describe(result()));
    } catch (const CalibrationError& e) {
        m_result->setText(e.message());
    }
}

} // namespace pw
