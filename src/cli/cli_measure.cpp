// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_measure.h"

#include "layout/sheet_measurement.h"

namespace pw::cli {

namespace {

// Returns 0.0 when --scan-dpi is absent, and that value is passed on as it is. The range test is
// written negated so that a NaN, for which both comparisons are false, is rejected as well.
double scanDpi(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("scan-dpi"))) {
        return 0.0;
    }
    const QString text = parser.value(QStringLiteral("scan-dpi"));
    bool ok = false;
    const double dpi = text.trimmed().toDouble(&ok);
    if (!ok || !(dpi >= 1 && dpi <= 10000)) {
        throw UsageError(
            QStringLiteral("--scan-dpi needs the scan's dots per inch, a number from 1 to 10000, got \"%1\".")
                .arg(text));
    }
    return dpi;
}

// `option` is only put into the message, with "--" in front of it.
void requireMeasure(const QCommandLineParser& parser, const char* option) {
    if (!parser.isSet(QStringLiteral("measure-test-sheet"))) {
        throw UsageError(QStringLiteral("--%1 goes with --measure-test-sheet.").arg(QLatin1String(option)));
    }
}

} // namespace

// Runs both the pairing check and the parse of the number, so a bad resolution fails before
// anything runs.
void checkScanDpi(const QCommandLineParser& parser) {
    requireMeasure(parser, "scan-dpi");
    scanDpi(parser);
}

// Checks only that the queue name is not empty; storing happens later in measureTestSheetOption.
void checkStoreCalibration(const QCommandLineParser& parser) {
    requireMeasure(parser, "store-calibration");
    if (parser.value(QStringLiteral("store-calibration")).isEmpty()) {
        throw UsageError(QStringLiteral("--store-calibration needs the name of a print queue."));
    }
}

// Notes go to standard error; the skew is a warning only when skewWarning says so, and a plain
// note otherwise. The calibration is stored before anything is written to standard output, so if
// storing throws, no correction line appears. Standard output gets only the correction line, which
// keeps it usable in a pipe.
void measureTestSheetOption(BatchJob& job) {
    const SheetMeasurement m =
        measureTestSheetFile(job.parser.value(QStringLiteral("measure-test-sheet")), scanDpi(job.parser));
    if (!m.printedWith.isIdentity()) {
        job.err << MessagePrefix << "note: The sheet was printed with calibration "
                << m.printedWith.toString() << "; the correction printed replaces it.\n";
    }
    if (m.skewWarning()) {
        job.warn(m.skewNote());
    } else {
        job.err << MessagePrefix << "note: " << m.skewNote() << "\n";
        job.err.flush();
    }
    if (job.parser.isSet(QStringLiteral("store-calibration"))) {
        storeCalibration(job.parser.value(QStringLiteral("store-calibration")), m.correction);
    }
    job.out << m.correctionText() << "\n";
    job.out.flush();
}

} // namespace pw::cli
