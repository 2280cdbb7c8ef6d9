/*
 * Handles the --export-pdf and --print command-line options. It checks each option, composes the
 * batch document into a TForm2 layout through Composition, then either writes a PDF through
 * writeOutput or sends the layout to a high-resolution QPrinter. withOptionalPrinter rewrites the
 * arguments before parsing so that --print may stand without a value, and chosenPrinter treats
 * that empty value as the system's default queue.
 */
#include "app/cli_print.h"

#include "app/cli_pipes.h"

#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/print_jobs.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace pw::cli {

namespace {

void checkOnce(const QCommandLineParser& parser, const QString& name) {
    // values() returns one entry for each occurrence, so a repeated option is refused even when
    // both values are the same.
    if (parser.values(name).size() > 1) {
        throw UsageError(QStringLiteral("--%1 may be given only once.").arg(name));
    }
}

// An empty name means the default queue; an unknown name throws an Error that names it.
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

void exportPdfOption(BatchJob& job) {
    TForm2 layout;
    Composition(layout).compose(job.doc);
    writeOutput(job, job.outputPath(QStringLiteral("export-pdf")),
                [&](const QString& file) { exportPdf(layout, file, job.doc.inlayPrint); });
}

void printOption(BatchJob& job) {
    const QPrinterInfo info = chosenPrinter(job.parser.value(QStringLiteral("print")));
    TForm2 layout;
    Composition(layout).compose(job.doc);
    QPrinter printer(info, QPrinter::HighResolution);
    printLayout(layout, printer, job.doc.inlayPrint);
}

QStringList withOptionalPrinter(QStringList args) {
    // Starts at 1 to skip the program name; the single-dash spelling is rewritten as well.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--print") && args[i] != QLatin1String("-print")) {
            continue;
        }
        // For "app --print --export-pdf x.pdf" this gives "--print=", an empty value; in "--print
        // Office" the name is skipped so it is never taken for an option.
        if (i + 1 == args.size() || args[i + 1].startsWith(QLatin1Char('-'))) {
            args[i] = QStringLiteral("--print=");
        } else {
            ++i; // the printer's name
        }
    }
    return args;
}

} // namespace pw::cli
