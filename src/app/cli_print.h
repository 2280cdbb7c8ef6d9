#pragma once

#include "app/cli.h"

namespace pw::cli {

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
