// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_print.h"

#include "cli/cli_layout.h"
#include "cli/cli_pipes.h"
#include "layout/bleed.h"
#include "layout/calibration.h"
#include "layout/composition.h"
#include "layout/local_paper.h"
#include "layout/disc_sheet.h"
#include "layout/print_jobs.h"
#include "layout/test_sheet.h"

#include <optional>

namespace pw::cli {

namespace {

// Every occurrence of the option is counted, so "--x a --x b" is refused even though
// QCommandLineParser::value would just take the last one.
void checkOnce(const QCommandLineParser& parser, const QString& name) {
    if (parser.values(name).size() > 1) {
        throw UsageError(QStringLiteral("--%1 may be given only once.").arg(name));
    }
}

// A function-local static holds the installed printer for the whole process. It starts as an empty
// std::function, which queuePrinter reports as a build without printing.
QueuePrinter& installedQueuePrinter() {
    static QueuePrinter printer;
    return printer;
}

const QueuePrinter& queuePrinter() {
    const QueuePrinter& print = installedQueuePrinter();
    if (!print) {
        throw Error(QStringLiteral("This program was built without printing."));
    }
    return print;
}

// --calibration's value, or none.
std::optional<Calibration> givenCalibration(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("calibration"))) {
        return std::nullopt;
    }
    // A CalibrationError is turned into a UsageError prefixed with the option's name.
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

// An absent --bleed means 0 mm. Text that is not a number, and a number that bleed::check refuses,
// both become usage errors.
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

// --disc-sheet's sheet, or none.
std::optional<DiscSheet> givenDiscSheet(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("disc-sheet"))) {
        return std::nullopt;
    }
    const QString name = parser.value(QStringLiteral("disc-sheet"));
    std::optional<DiscSheet> sheet = discSheetNamed(name);
    if (!sheet) {
        throw UsageError(QStringLiteral("--disc-sheet takes %1, got \"%2\".")
                             .arg(discSheetNames().join(QStringLiteral(", ")), name));
    }
    return sheet;
}

// A file output: the paper asked for (the user's local paper unless asked), no correction unless
// --calibration gives one, the disc label sheet asked for or chosen last.
SheetOptions fileOptions(const QCommandLineParser& parser) {
    // value_or evaluates its argument eagerly, so localPaper() and chosenDiscSheet() are called
    // even when their options are given.
    return {givenPaper(parser).value_or(localPaper().paper), givenCalibration(parser).value_or(Calibration{}),
            givenDiscSheet(parser).value_or(chosenDiscSheet())};
}

// A print queue: what the run asks for; the queue's own paper and stored calibration otherwise.
QueueOptions queueOptions(const QCommandLineParser& parser) {
    // Unset options stay empty so the queue printer can fill in the queue's own values, whereas
    // fileOptions resolves them here.
    return {givenPaper(parser), givenCalibration(parser), givenDiscSheet(parser)};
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

// An empty value, as from "--export-test-sheet=", is refused.
void checkExportTestSheet(const QCommandLineParser& parser) {
    if (parser.value(QStringLiteral("export-test-sheet")).isEmpty()) {
        throw UsageError(QStringLiteral("--export-test-sheet needs a file name."));
    }
}

// These checks run the same parsing as output does, only for its throws, and discard the value.
void checkCalibration(const QCommandLineParser& parser) {
    givenCalibration(parser);
}

void checkPaper(const QCommandLineParser& parser) {
    givenPaper(parser);
}

void checkBleed(const QCommandLineParser& parser) {
    givenBleed(parser);
}

void checkDiscSheet(const QCommandLineParser& parser) {
    checkOnce(parser, QStringLiteral("disc-sheet"));
    givenDiscSheet(parser);
}

// The bleed is set on the session before composing, so the pages include it; each text
// bleed::overlaps returns for pages.LightRep1 goes to job.warn.
ComposedPages composeForOutput(BatchJob& job) {
    job.session.setBleed(givenBleed(job.parser));
    ComposedPages pages = job.session.composePages();
    for (const QString& warning : bleed::overlaps(pages.LightRep1)) {
        job.warn(warning);
    }
    return pages;
}

void exportPdfOption(BatchJob& job) {
    ComposedPages pages = composeForOutput(job);
    warnCutText(job, pages.textFit, QStringLiteral("export-pdf"));
    // fileOptions is evaluated inside the lambda, that is, only when writeOutput calls write with
    // the final path or the working path; the resolution is fixed at 600 dpi.
    writeOutput(job, job.outputPath(QStringLiteral("export-pdf")), [&](const QString& file) {
        exportPdf(pages, file, pages.inlayPrint, 600, fileOptions(job.parser));
    });
}

// Replaces the shared static; moving in an empty printer makes every later print option throw.
void setQueuePrinter(QueuePrinter printer) {
    installedQueuePrinter() = std::move(printer);
}

// Pages are composed inside the callback, so the queue printer decides when composing happens. The
// SheetOptions it passes are ignored here, while the test-sheet callback below uses their paper
// and calibration.
void printOption(BatchJob& job) {
    const QueuePrinter& print = queuePrinter();
    print(job.parser.value(QStringLiteral("print")), queueOptions(job.parser),
          [&job](const SheetOptions&) {
              ComposedPages pages = composeForOutput(job);
              warnCutText(job, pages.textFit, QStringLiteral("print"));
              return pages;
          });
}

void exportTestSheetOption(BatchJob& job) {
    const SheetOptions options = fileOptions(job.parser);
    ComposedPages sheet = testsheet::pages(options.paper, options.calibration);
    // The path goes to exportPdf as given, not through writeOutput.
    exportPdf(sheet, job.parser.value(QStringLiteral("export-test-sheet")), false, 600, options);
}

void printTestSheetOption(BatchJob& job) {
    const QueuePrinter& print = queuePrinter();
    print(job.parser.value(QStringLiteral("print-test-sheet")), queueOptions(job.parser),
          [](const SheetOptions& options) { return testsheet::pages(options.paper, options.calibration); });
}

// Starts at 1 so args[0] is never touched. "--print" loses one dash for the comparison, so
// "-print" matches too. A match that is last, or is followed by an argument starting with '-',
// becomes "-print=", whose empty value means the default queue. For example,
// {"pw","--print","--paper","a4"} becomes {"pw","-print=","--paper","a4"}, while in
// {"pw","--print","Office"} the loop skips "Office".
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
