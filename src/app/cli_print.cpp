#include "app/cli_print.h"

#include "layout/bleed.h"
#include "layout/calibration.h"
#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/print_jobs.h"
#include "layout/test_sheet.h"

#include <optional>
#include <QPrinter>
#include <QPrinterInfo>

namespace pw::cli {

namespace {

void checkOnce(const QCommandLineParser& parser, const QString& name) {
    if (parser.values(name).size() > 1) {
        throw UsageError(QStringLiteral("--%1 may be given only once.").arg(name));
    }
}

// --calibration's value, or none.
std::optional<Calibration> givenCalibration(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("calibration"))) {
        return std::nullopt;
    }
    try {
        return Calibration::parse(parser.value(QStringLiteral("calibration")));
    } catch (const CalibrationError& e) {
        throw UsageError(QStringLiteral("--calibration: %1").arg(e.message()));
    }
}

std::optional<Paper> givenPaper(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("paper"))) {
        return std::nullopt;
    }
    const QString name = parser.value(QStringLiteral("paper"));
    const std::optional<Paper> paper = paperFromName(name);
    if (!paper) {
        throw UsageError(QStringLiteral("--paper takes a4 or letter, got \"%1\".").arg(name));
    }
    return paper;
}

double givenBleed(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("bleed"))) {
        return 0;
    }
    const QString text = parser.value(QStringLiteral("bleed"));
    bool ok = false;
    const double mm = text.toDouble(&ok);
    if (!ok) {
        throw UsageError(QStringLiteral("--bleed takes a number of millimetres, got \"%1\".").arg(text));
    }
    try {
        bleed::check(mm);
    } catch (const ValueError& e) {
        throw UsageError(QStringLiteral("--bleed: %1").arg(e.message()));
    }
    return mm;
}

// A file output: the paper asked for (A4 unless asked), no correction unless --calibration gives one.
SheetOptions fileOptions(const QCommandLineParser& parser) {
    return {givenPaper(parser).value_or(Paper::A4), givenCalibration(parser).value_or(Calibration{})};
}

// A printer: the paper asked for, else the one the queue is set to (A4 or Letter, anything else A4);
// the correction given, else the one stored for that queue.
SheetOptions printerOptions(const QCommandLineParser& parser, const QPrinterInfo& info) {
    const std::optional<Calibration> given = givenCalibration(parser);
    return {givenPaper(parser).value_or(paperFor(info.defaultPageSize())),
            given ? *given : storedCalibration(info.printerName())};
}

QPrinterInfo chosenPrinter(const QString& name) {
    if (name.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            throw Error(QStringLiteral("There is no default printer; name one after --print."));
        }
        return info;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        throw Error(QStringLiteral("There is no printer \"%1\".").arg(name));
    }
    return info;
}

} // namespace

void checkExportPdf(const QCommandLineParser& parser) {
    checkOnce(parser, QStringLiteral("export-pdf"));
    if (parser.value(QStringLiteral("export-pdf")).isEmpty()) {
        throw UsageError(QStringLiteral("--export-pdf needs a file name."));
    }
}

void checkPrint(const QCommandLineParser& parser) {
    checkOnce(parser, QStringLiteral("print"));
}

void checkExportTestSheet(const QCommandLineParser& parser) {
    if (parser.value(QStringLiteral("export-test-sheet")).isEmpty()) {
        throw UsageError(QStringLiteral("--export-test-sheet needs a file name."));
    }
}

void checkCalibration(const QCommandLineParser& parser) {
    givenCalibration(parser);
}

void checkPaper(const QCommandLineParser& parser) {
    givenPaper(parser);
}

void checkBleed(const QCommandLineParser& parser) {
    givenBleed(parser);
}

void composeForOutput(BatchJob& job, TForm2& layout) {
    Composition composition(layout);
    composition.setBleed(givenBleed(job.parser));
    composition.compose(job.doc);
    for (const QString& warning : bleed::overlaps(layout.LightRep1)) {
        job.err << "platterwise: " << warning << "\n";
    }
    job.err.flush();
}

void exportPdfOption(BatchJob& job) {
    TForm2 layout;
    composeForOutput(job, layout);
    exportPdf(layout, job.parser.value(QStringLiteral("export-pdf")), job.doc.inlayPrint, 600,
              fileOptions(job.parser));
}

void printOption(BatchJob& job) {
    const QPrinterInfo info = chosenPrinter(job.parser.value(QStringLiteral("print")));
    TForm2 layout;
    composeForOutput(job, layout);
    QPrinter printer(info, QPrinter::HighResolution);
    printLayout(layout, printer, job.doc.inlayPrint, printerOptions(job.parser, info));
}

void exportTestSheetOption(BatchJob& job) {
    const SheetOptions options = fileOptions(job.parser);
    TLightRep sheet = testsheet::build(options.paper, options.calibration);
    exportSheetPdf(sheet, job.parser.value(QStringLiteral("export-test-sheet")), options);
}

void printTestSheetOption(BatchJob& job) {
    const QPrinterInfo info = chosenPrinter(job.parser.value(QStringLiteral("print-test-sheet")));
    const SheetOptions options = printerOptions(job.parser, info);
    TLightRep sheet = testsheet::build(options.paper, options.calibration);
    QPrinter printer(info, QPrinter::HighResolution);
    printSheet(sheet, printer, options);
}

QStringList withOptionalPrinter(QStringList args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString name = args[i];
        if (name.startsWith(QLatin1String("--"))) {
            name.remove(0, 1);
        }
        if (name != QLatin1String("-print") && name != QLatin1String("-print-test-sheet")) {
            continue;
        }
        if (i + 1 == args.size() || args[i + 1].startsWith(QLatin1Char('-'))) {
            args[i] = QLatin1Char('-') + name + QLatin1Char('=');
        } else {
            ++i; // the printer's name
        }
    }
    return args;
}

} // namespace pw::cli
