#pragma once

#include "cli/cli.h"
#include "layout/composition.h"

#include <functional>

namespace pw::cli {

// Prints composed pages on a named print queue, or on the default queue for an empty name; throws when
// there is no such queue or the printer fails. The command line needs no printing library of its own:
// the program installs the one of printing/ (printOnQueue) before a batch run.
using QueuePrinter = std::function<void(ComposedPages& pages, const QString& printerName)>;
void setQueuePrinter(QueuePrinter printer);

// --export-pdf OUT.pdf: compose and print to a PDF file at true size, 600 dpi.
void exportPdfOption(BatchJob& job);
// --print [PRINTER]: compose and print on the named print queue, or on the default queue.
void printOption(BatchJob& job);
// Each of the two takes its value once.
void checkExportPdf(const QCommandLineParser& parser);
void checkPrint(const QCommandLineParser& parser);

// Lets `--print` stand without a value: a bare `--print` at the end of the line or before another
// option becomes `--print=`.
QStringList withOptionalPrinter(QStringList args);

} // namespace pw::cli
