#include "printing/print_layout.h"

#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "base/error.h"
#include "printing/page_printer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace pw {

int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint) {
    ScaledPictureCache cache;
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs, &cache);
    for (TLightRep* page : {&pages.LightRep1, &pages.LightRep2}) {
        if (page == &pages.LightRep2 && !inlayPrint) {
            break;
        }
        jobs.StartPrint(*page);
        jobs.PrintPage();
        jobs.EndPrint();
    }
    return jobs.sheetsPrinted();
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

void printOnQueue(ComposedPages& pages, const QString& printerName) {
    const QPrinterInfo info = chosenPrinter(printerName);
    QPrinter printer(info, QPrinter::HighResolution);
    printLayout(pages, printer, pages.inlayPrint);
}

} // namespace pw
