// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "printing/print_layout.h"

#include "layout/composition.h"
#include "layout/output_progress.h"
#include "layout/scaled_picture_cache.h"
#include "base/error.h"
#include "printing/page_printer.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace pw {

// Runs each job as StartPrint, PrintPage and EndPrint on one PagePrinter, so the paper,
// calibration, progress and picture cache set once apply to every job.
int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint, const SheetOptions& options,
                OutputProgress* progress) {
    // Declared before the PagePrinter so that it is destroyed after it, since the PagePrinter
    // keeps a pointer to it.
    ScaledPictureCache cache;
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs, &cache);
    jobs.setPaper(options.paper);
    jobs.setCalibration(options.calibration);
    jobs.setProgress(progress);
    // The label sheet is a job of its own, on the sheet's paper.
    std::optional<TLightRep> disc;
    if (pages.discPrint) {
        disc = discSheetPage(pages.disc, options.discSheet, options.paper);
    }
    // The whole total is added before the first job starts, for example 40 boxes on the first
    // page, 25 on the inlay and 10 on the disc sheet give 75.
    if (progress) {
        progress->addWork(int(pages.LightRep1.boxes().size()));
        if (inlayPrint) {
            progress->addWork(int(pages.LightRep2.boxes().size()));
        }
        if (disc) {
            progress->addWork(int(disc->boxes().size()));
        }
        progress->check();
    }
    for (TLightRep* page : {&pages.LightRep1, &pages.LightRep2}) {
        // The inlay page is second in the list, so leaving the loop there skips only it; the disc
        // job below still runs.
        if (page == &pages.LightRep2 && !inlayPrint) {
            break;
        }
        jobs.StartPrint(*page);
        jobs.PrintPage();
        jobs.EndPrint();
    }
    if (disc) {
        jobs.StartPrint(*disc);
        jobs.PrintPage();
        jobs.EndPrint();
    }
    // Counted from the construction of `jobs`, so this is the sheets of this call alone.
    return jobs.sheetsPrinted();
}

SheetOptions printerOptions(const QPrinter& printer) {
    const Paper paper = paperFor(printer.pageLayout().pageSize());
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // An empty calibration, so no printer's correction is applied to the file.
        return {paper, {}, chosenDiscSheet()}; // a file, not the printer the calibration was measured on
    }
    return {paper, storedCalibration(printer.printerName()), chosenDiscSheet()};
}

namespace {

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

void printOnQueue(const QString& printerName, const QueueOptions& options, const PagesFor& pages) {
    const QPrinterInfo info = chosenPrinter(printerName);
    QPrinter printer(info, QPrinter::HighResolution);
    // value_or always evaluates its argument, so the stored calibration and the chosen disc sheet
    // are read even when `options` gives its own.
    const SheetOptions sheet{options.paper.value_or(paperFor(info.defaultPageSize())),
                             options.calibration.value_or(storedCalibration(info.printerName())),
                             options.discSheet.value_or(chosenDiscSheet())};
    // Composed only now, because the pages depend on the paper and calibration just settled.
    ComposedPages composed = pages(sheet);
    // No progress is given here, so nothing counts boxes or can cancel the print.
    printLayout(composed, printer, composed.inlayPrint, sheet);
}

} // namespace pw
