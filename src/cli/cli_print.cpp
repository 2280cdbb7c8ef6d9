#include "cli/cli_print.h"

#include "cli/cli_layout.h"
#include "layout/composition.h"

namespace pw::cli {

namespace {

void checkOnce(const QCommandLineParser& parser, const QString& name) {
    if (parser.values(name).size() > 1) {
        throw UsageError(QStringLiteral("--%1 may be given only once.").arg(name));
    }
}

QueuePrinter& installedQueuePrinter() {
    static QueuePrinter printer;
    return printer;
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
    warnCutText(job, job.session.composePages().textFit, QStringLiteral("export-pdf"));
    job.require(job.session.exportPdf(job.parser.value(QStringLiteral("export-pdf"))));
}

void setQueuePrinter(QueuePrinter printer) {
    installedQueuePrinter() = std::move(printer);
}

void printOption(BatchJob& job) {
    const QueuePrinter& print = installedQueuePrinter();
    if (!print) {
        throw Error(QStringLiteral("This program was built without printing."));
    }
    ComposedPages pages = job.session.composePages();
    warnCutText(job, pages.textFit, QStringLiteral("print"));
    print(pages, job.parser.value(QStringLiteral("print")));
}

QStringList withOptionalPrinter(QStringList args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--print") && args[i] != QLatin1String("-print")) {
            continue;
        }
        if (i + 1 == args.size() || args[i + 1].startsWith(QLatin1Char('-'))) {
            args[i] = QStringLiteral("--print=");
        } else {
            ++i; // the printer's name
        }
    }
    return args;
}

} // namespace pw::cli
