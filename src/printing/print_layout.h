// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/print_jobs.h"

#include <functional>

class QPrinter;
class QString;

namespace pw {

struct ComposedPages;
class OutputProgress;

// The print step of composition, without its dialog: the front-and-back page as the first job and,
// when the inlay is printed, the inlay page as a second job, one sheet each, on the paper of `options`
// and with its calibration; when the disc label is printed, its sheet (options.discSheet) as one more
// job, on the sheet's own paper where it has one. Returns the sheets that reached the printer. With a
// progress, each box drawn is counted; once it is cancelled the job being drawn is dropped and
// OutputCancelled thrown (a job already sent stays sent).
int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint, const SheetOptions& options = {},
                OutputProgress* progress = nullptr);

// What a job on this printer goes out with: A4 or US Letter as the printer is set (any other paper, or
// none, gives A4), and the calibration stored for its queue (none when there is none, or when the
// printer writes a PDF file); the disc label sheet chosen last.
SheetOptions printerOptions(const QPrinter& printer);

// The pages of a job, composed once the paper and the calibration it goes out with are known.
using PagesFor = std::function<ComposedPages(const SheetOptions& options)>;

// The print step on a named print queue (the default queue for an empty name), without a dialog: what
// --print and --print-test-sheet do. The queue's own paper and stored calibration apply unless
// `options` sets others. Throws when there is no such queue.
void printOnQueue(const QString& printerName, const QueueOptions& options, const PagesFor& pages);

} // namespace pw
