#include "layout/print_jobs.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "layout/layout_form.h"
#include "layout/page_printer.h"
#include "platform/atomic_file.h"

#include <QPrinter>

namespace pw {

namespace {

void printPages(PagePrinter& printer, TForm2& layout, bool inlayPrint) {
    for (TLightRep* page : {&layout.LightRep1, &layout.LightRep2}) {
        if (page == &layout.LightRep2 && !inlayPrint) {
            break;
        }
        printer.StartPrint(*page);
        printer.PrintPage();
        printer.EndPrint();
    }
}

} // namespace

int printLayout(TForm2& layout, QPrinter& printer, bool inlayPrint) {
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs, &layout.pictureCache());
    printPages(jobs, layout, inlayPrint);
    return jobs.sheetsPrinted();
}

void exportPdf(TForm2& layout, const QString& path, bool inlayPrint, int dpi) {
    requireNameOfItsOwn(path);
    // Qt's PDF engine opens its file by name and does not report failed writes: it writes into a
    // pipe whose every byte is written, and checked, by the atomic file.
    AtomicFile out(path);
    out.writeByName([&](const QString& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        printer.setResolution(dpi);
        printer.setFullPage(true); // a PDF has no unprintable border
        printer.setCreator(QStringLiteral("Platterwise"));
        PagePrinter jobs(printer, PagePrinter::Mode::OneDocument, &layout.pictureCache());
        printPages(jobs, layout, inlayPrint);
        jobs.finish();
    });
    out.commit();
}

} // namespace pw
