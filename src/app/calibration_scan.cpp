// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/calibration_scan.h"

#include "app/scanner_source_dialog.h"
#include "pictures/scan_acquisition.h"
#include "pictures/scan_image.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <QInputDialog>
#include <QProgressDialog>

namespace pw {

namespace {

// Returns a copy of the first option with this name that is both active and settable, so an
// inactive or read-only option counts as absent and setIfPresent leaves it alone.
std::optional<ScannerOption> optionNamed(ScannerDevice& device, const QString& name) {
    for (const ScannerOption& o : device.options()) {
        if (o.name == name && o.active && o.settable) {
            return o;
        }
    }
    return std::nullopt;
}

// The value of a numeric setting nearest to `wanted` that the scanner allows, preferring one above it.
QVariant allowedNumber(const ScannerOption& o, double wanted) {
    double value = wanted;
    // Range: clamp into [min, max], then round up onto the step grid from min. With min 50, step
    // 25, wanted 310: (310 - 50) / 25 = 10.4, ceil gives 11, value 50 + 275 = 325. The 1e-9 keeps
    // a value already on the grid, such as 300, from being pushed a step up by rounding error.
    if (o.constraint == ScannerOption::Constraint::Range) {
        value = std::clamp(wanted, o.min, o.max);
        if (o.step > 0) {
            value = o.min + std::ceil((value - o.min) / o.step - 1e-9) * o.step;
            // Rounding up can pass max when the range is not a whole number of steps, so the
            // result is capped there.
            value = std::min(value, o.max);
        }
    } else if (o.constraint == ScannerOption::Constraint::List && !o.choices.isEmpty()) {
        double best = o.choices.front().toDouble();
        for (const QVariant& c : o.choices) {
            const double v = c.toDouble();
            const bool bestBelow = best < wanted, vBelow = v < wanted;
            if ((bestBelow && !vBelow) ||
                (bestBelow == vBelow && std::abs(v - wanted) < std::abs(best - wanted))) {
                best = v;
            }
        }
        value = best;
    }
    // Integer options get the nearest whole number; all others take the double as it is.
    return o.type == ScannerOption::Type::Int ? QVariant(int(std::lround(value))) : QVariant(value);
}

// The callback may return an invalid QVariant to mean "leave this option alone", as the mode
// lambda does when the scanner offers no grey mode.
void setIfPresent(ScannerDevice& device, const QString& name,
                  const std::function<QVariant(const ScannerOption&)>& to) {
    if (const auto o = optionNamed(device, name)) {
        const QVariant value = to(*o);
        if (value.isValid()) {
            device.setOption(o->index, value);
        }
    }
}

} // namespace

// The settings are applied in this order: preview, mode, resolution, then the four corners of the
// scan area.
double CalibrationScan::prepareScanner(ScannerDevice& device) {
    setIfPresent(device, QStringLiteral("preview"), [](const ScannerOption&) { return QVariant(false); });
    // Passes on the scanner's own spelling of the choice that matches "Gray" with case ignored;
    // with no such choice the mode stays as it was.
    setIfPresent(device, QStringLiteral("mode"), [](const ScannerOption& o) {
        for (const QVariant& c : o.choices) {
            if (c.toString().compare(QLatin1String("Gray"), Qt::CaseInsensitive) == 0) {
                return c;
            }
        }
        return QVariant();
    });
    setIfPresent(device, QStringLiteral("resolution"),
                 [](const ScannerOption& o) { return allowedNumber(o, ScanDpi); });
    // The whole glass, so that the paper's edges show wherever it lies.
    for (const char* corner : {"tl-x", "tl-y"}) {
        setIfPresent(device, QString::fromLatin1(corner),
                     [](const ScannerOption& o) { return allowedNumber(o, o.min); });
    }
    for (const char* corner : {"br-x", "br-y"}) {
        setIfPresent(device, QString::fromLatin1(corner),
                     [](const ScannerOption& o) { return allowedNumber(o, o.max); });
    }
    // The option is read back from the device after being set, so the dpi returned is the one the
    // device reports, not the one asked for; it falls back to 300 when there is no resolution
    // option or it has no value.
    const auto resolution = optionNamed(device, QStringLiteral("resolution"));
    return resolution && resolution->value.isValid() ? resolution->value.toDouble() : double(ScanDpi);
}

// The catch clauses are tried in order, so a missing resolution is handled by asking before the
// general measurement failure is considered.
CalibrationScan::Outcome CalibrationScan::fromFile(QWidget* parent, const QString& path) {
    try {
        return {measureTestSheetFile(path), {}};
    } catch (const ScanResolutionMissing&) {
        QInputDialog ask(parent);
        ask.setObjectName(QStringLiteral("ScanResolution"));
        ask.setWindowTitle(QStringLiteral("Scan resolution"));
        ask.setLabelText(
            QStringLiteral("The scan does not say its resolution.\nDots per inch it was scanned at:"));
        ask.setInputMode(QInputDialog::IntInput);
        // Accepts SheetMeasurement::MinDpi up to 10000 dots per inch and offers 300 to start with.
        ask.setIntRange(int(SheetMeasurement::MinDpi), 10000);
        ask.setIntValue(ScanDpi);
        if (ask.exec() != QDialog::Accepted) {
            // An empty Outcome has no measurement and no problem, which callers take as a cancel.
            return {};
        }
        const int dpi = ask.intValue();
        try {
            // The second try uses the typed resolution; if it fails, the reason is returned and
            // the user is not asked again.
            return {measureTestSheetFile(path, dpi), {}};
        } catch (const SheetMeasurementError& e) {
            return {std::nullopt, e.message()};
        }
    } catch (const SheetMeasurementError& e) {
        return {std::nullopt, e.message()};
    }
}

CalibrationScan::Outcome CalibrationScan::fromScanner(QWidget* parent) {
    std::unique_ptr<ScanAcquisition> acquisition;
    try {
        // Setting up scanner access can throw; that failure becomes the Outcome's problem instead
        // of leaving this function.
        acquisition = std::make_unique<ScanAcquisition>();
    } catch (const Error& e) {
        return {std::nullopt, e.message()};
    }
    ScanAcquisition* acq = acquisition.get();
    const auto choose = [parent](const QList<ScannerSource>& sources) -> std::optional<QString> {
        return sources.size() == 1 ? std::optional<QString>(sources.front().name)
                                   : ScannerSourceDialog::choose(parent, sources);
    };
    // With exactly one source it is taken without a dialog; a false result from selectSource gives
    // the "no scanner" message.
    if (!acq->selectSource(choose)) {
        return {std::nullopt, QStringLiteral("No scanner was found or chosen.")};
    }
    // The acquire dialog's progress box: window-modal while the scan runs, its Cancel ends the scan.
    QProgressDialog progress(QStringLiteral("Scanning the test sheet ..."), QStringLiteral("Cancel"), 0, 100,
                             parent);
    progress.setObjectName(QStringLiteral("ScanProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.reset();
    bool cancelled = false;
    // The box is shown only when the scan actually starts and hidden when it finishes; auto-close
    // and auto-reset are off so that reaching 100 % neither hides nor rewinds it.
    QObject::connect(acq, &ScanAcquisition::scanStarted, &progress, [&progress] { progress.show(); });
    QObject::connect(acq, &ScanAcquisition::progress, &progress, [&progress](int percent) {
        // A negative percent sets the range to 0..0, which QProgressDialog shows as a busy bar
        // with no percentage; the value is clamped to 0.
        progress.setRange(0, percent < 0 ? 0 : 100);
        progress.setValue(std::max(percent, 0));
    });
    QObject::connect(acq, &ScanAcquisition::scanFinished, &progress, [&progress] { progress.hide(); });
    // Cancel records the fact and asks the acquisition to stop; the flag is checked after acquire,
    // so a cancelled scan yields an empty Outcome even when an image came back.
    QObject::connect(&progress, &QProgressDialog::canceled, acq, [acq, &cancelled] {
        cancelled = true;
        acq->cancel();
    });
    double dpi = ScanDpi;
    // Runs prepareScanner on the device during acquire and keeps the resolution it reports in
    // `dpi`, which is later used to measure the image; if the callback never runs, 300 is used.
    const auto settings = [&dpi](ScannerDevice& device) {
        dpi = prepareScanner(device);
        return true;
    };
    QImage scan;
    bool got = false;
    try {
        got = acq->acquire(scan, true, settings);
    } catch (const ScanTransferError& e) {
        // A transfer ended by cancelling is treated like the Cancel button: empty Outcome, no
        // message. Every other transfer error is reported.
        if (e.kind() != ScanTransferError::Kind::Cancelled) {
            return {std::nullopt, e.message()};
        }
        cancelled = true;
    } catch (const Error& e) {
        return {std::nullopt, e.message()};
    }
    // A scan that produced nothing without raising an error also gives an empty Outcome, the same
    // as a cancel.
    if (cancelled || !got) {
        return {};
    }
    try {
        return {measureTestSheet(scan, dpi), {}};
    } catch (const SheetMeasurementError& e) {
        return {std::nullopt, e.message()};
    }
}

} // namespace pw
