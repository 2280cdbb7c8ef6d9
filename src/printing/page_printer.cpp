// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "printing/page_printer.h"

#include "base/error.h"
#include "layout/light_rep.h"
#include "layout/page_renderer.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace pw {

namespace {

QString printerLabel(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

// The job's paper and the page's orientation, whatever the printer was set to before.
void setSheet(QPrinter& printer, const TLightRep& page, Paper paper) {
    const QPageLayout::Orientation orientation =
        page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The page's own paper, when set, wins over the job's; size and orientation are changed only
    // when they differ.
    const QPageSize size = page.paper.value_or(pageSizeOf(paper));
    if (!printer.pageLayout().pageSize().isEquivalentTo(size)) {
        printer.setPageSize(size);
    }
    if (printer.pageLayout().orientation() != orientation) {
        printer.setPageOrientation(orientation);
    }
}

} // namespace

PagePrinter::PagePrinter(QPrinter& printer, Mode mode, ScaledPictureCache* cache)
    : m_printer(printer), m_mode(mode), m_cache(cache) {}

PagePrinter::~PagePrinter() {
    if (m_painter && m_painter->isActive()) {
        // An unfinished job is dropped rather than sent half-drawn.
        m_printer.abort();
        m_painter->end();
    }
}

double PagePrinter::printScale(const QPrinter& printer) {
    const int dpi = printer.logicalDpiY();
    // Scales from 96 per inch to the printer: 600 dpi gives 6.25, and 1.0 when the printer reports
    // no resolution.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

QPoint PagePrinter::physicalOffset(const QPrinter& printer) {
    if (printer.fullPage()) {
        return {};
    }
    // When painting starts at the printable area rather than the sheet's corner, that area's
    // top-left in printer pixels goes to the renderer.
    return printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
}

void PagePrinter::StartPrint(TLightRep& page) {
    if (page.state() == TLightRep::State::Printing) {
        throw Error(QStringLiteral("%1 is already printing").arg(page.objectName()));
    }
    // LastPage 0 means no upper bound. The range is reset to the single first page before the
    // error is thrown.
    if (page.LastPage != 0 && page.LastPage < page.FirstPage) {
        const int last = page.LastPage;
        page.LastPage = page.FirstPage;
        throw Error(QStringLiteral("The page range of %1 ends before it begins (pages %2 to %3).")
                        .arg(page.objectName())
                        .arg(page.FirstPage)
                        .arg(last));
    }
    page.setState(TLightRep::State::Idle); // a page left previewing
    // Paper and document name are set only before the first sheet; once a painter exists the job
    // has started.
    if (!m_painter) {
        setSheet(m_printer, page, m_paper);
        m_printer.setDocName(page.Title);
    }
    m_page = &page;
    m_pageCount = 0;
    page.setState(TLightRep::State::Printing);
}

TLightRep& PagePrinter::printingPage(const char* operation) const {
    if (!m_page || m_page->state() != TLightRep::State::Printing) {
        throw Error(QStringLiteral("%1 without StartPrint").arg(QLatin1String(operation)));
    }
    return *m_page;
}

QPainter& PagePrinter::nextSheet() {
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
    }
    if (!m_painter->isActive()) {
        // The first sheet begins the painter, which starts the job; later sheets call newPage. A
        // failed begin drops the painter so the next call tries again.
        if (!m_painter->begin(&m_printer)) {
            m_painter.reset();
            throw Error(QStringLiteral("Cannot start printing on \"%1\".").arg(printerLabel(m_printer)));
        }
    } else if (!m_printer.newPage()) {
        throw Error(QStringLiteral("Cannot start a new sheet on \"%1\".").arg(printerLabel(m_printer)));
    }
    ++m_sheetsPrinted;
    return *m_painter;
}

void PagePrinter::PrintPage() {
    TLightRep& page = printingPage("PrintPage");
    ++m_pageCount;
    // Pages are counted from 1: with FirstPage 3 and LastPage 0, pages 1 and 2 are skipped. A
    // skipped page is still rendered, into a white off-screen image at scale 1, so nothing reaches
    // the printer.
    if (m_pageCount < page.FirstPage || (page.LastPage != 0 && m_pageCount > page.LastPage)) {
        QImage scratch(TLightRep::PageSize, QImage::Format_RGB32);
        scratch.fill(Qt::white);
        QPainter p(&scratch);
        PageRenderer::render(p, page, 1.0, QPoint(), m_cache);
        return;
    }
    if (m_painter && m_painter->isActive()) {
        // Between sheets the next page may ask for other paper or orientation.
        setSheet(m_printer, page, m_paper); // applies to the sheet begun next
    }
    QPainter& p = nextSheet();
    PageRenderer::render(p, page, printScale(m_printer), physicalOffset(m_printer), m_cache, m_calibration,
                         m_progress);
}

void PagePrinter::EndPrint() {
    TLightRep& page = printingPage("EndPrint");
    page.setState(TLightRep::State::Idle);
    m_page = nullptr;
    // In Jobs mode each StartPrint/EndPrint run is its own print job; otherwise finish() ends the
    // single document.
    if (m_mode == Mode::Jobs) {
        endDocument();
    }
}

void PagePrinter::finish() {
    endDocument();
}

void PagePrinter::endDocument() {
    if (!m_painter) {
        return;
    }
    // A painter that never began counts as ended; resetting it before any throw keeps the
    // destructor from aborting a job already closed.
    const bool ended = !m_painter->isActive() || m_painter->end();
    m_painter.reset();
    if (!ended || m_printer.printerState() == QPrinter::Error) {
        throw Error(QStringLiteral("Printing on \"%1\" failed.").arg(printerLabel(m_printer)));
    }
}

} // namespace pw
