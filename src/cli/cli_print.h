// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"
#include "layout/composition.h"
#include "layout/print_jobs.h"

#include <functional>

namespace pw::cli {

// Prints on a named print queue, or on the default queue for an empty name, the pages made for the paper
// and calibration the job goes out with (the queue's own unless the options set others); throws when
// there is no such queue or the printer fails. The command line needs no printing library of its own:
// the program installs the one of printing/ (printOnQueue) before a batch run.
using QueuePrinter = std::function<void(const QString& printerName, const QueueOptions& options,
                                        const std::function<ComposedPages(const SheetOptions&)>& pages)>;
void setQueuePrinter(QueuePrinter printer);

// --export-pdf OUT.pdf: compose and print to a PDF file at true size, 600 dpi.
void exportPdfOption(BatchJob& job);
// --print [PRINTER]: compose and print on the named print queue, or on the default queue.
void printOption(BatchJob& job);
// Each of the two takes its value once.
void checkExportPdf(const QCommandLineParser& parser);
void checkPrint(const QCommandLineParser& parser);

// --export-test-sheet OUT.pdf and --print-test-sheet [PRINTER]: the printer test sheet.
void exportTestSheetOption(BatchJob& job);
void printTestSheetOption(BatchJob& job);
void checkExportTestSheet(const QCommandLineParser& parser);
// --calibration, --paper and --bleed: their values, checked before anything runs (usage errors).
void checkCalibration(const QCommandLineParser& parser);
void checkPaper(const QCommandLineParser& parser);
void checkBleed(const QCommandLineParser& parser);
// --disc-sheet: once, and the name of a sheet the program knows.
void checkDiscSheet(const QCommandLineParser& parser);

// Composes the document with this run's bleed; a bleed that reaches another side's cut area is
// reported on standard error.
ComposedPages composeForOutput(BatchJob& job);

// Lets `--print` and `--print-test-sheet` stand without a value: a bare one at the end of the line or
// before another option becomes `--print=` (`--print-test-sheet=`).
QStringList withOptionalPrinter(QStringList args);

} // namespace pw::cli
