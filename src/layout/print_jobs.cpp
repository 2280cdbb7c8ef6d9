// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/print_jobs.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "layout/composition.h"
#include "layout/output_progress.h"
#include "layout/page_renderer.h"
#include "layout/scaled_picture_cache.h"
#include "platform/atomic_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace pw {

namespace {

QPageLayout sheetLayout(const TLightRep& page, Paper paper) {
    return QPageLayout(page.paper.value_or(pageSizeOf(paper)),
                       page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait,
                       QMarginsF()); // a PDF has no unprintable border
}

// Each job prints its one page when the page range holds page 1, as on a printer; a range that ends
// before it begins is refused before anything is written.
bool printsItsPage(const TLightRep& page) {
    if (page.LastPage != 0 && page.LastPage < page.FirstPage) {
        throw Error(QStringLiteral("The page range of %1 ends before it begins (pages %2 to %3).")
                        .arg(page.objectName())
                        .arg(page.FirstPage)
                        .arg(page.LastPage));
    }
    return page.FirstPage <= 1 && (page.LastPage == 0 || page.LastPage >= 1);
}

// The sheets of the jobs as pages of one PDF document, each drawn at the writer's resolution.
void writeSheets(QPdfWriter& pdf, ComposedPages& pages, bool inlayPrint, const SheetOptions& options,
                 OutputProgress* progress) {
    std::vector<TLightRep*> sheets;
    for (TLightRep* page : {&pages.LightRep1, &pages.LightRep2}) {
        if (page == &pages.LightRep2 && !inlayPrint) {
            break;
        }
        if (printsItsPage(*page)) {
            sheets.push_back(page);
        }
    }
    std::optional<TLightRep> discPage;
    if (pages.discPrint) {
        discPage.emplace(discSheetPage(pages.disc, options.discSheet, options.paper));
        sheets.push_back(&*discPage);
    }
    if (sheets.empty()) {
        throw Error(QStringLiteral("No page of the covers is in its page range."));
    }
    if (progress) {
        for (const TLightRep* sheet : sheets) {
            progress->addWork(int(sheet->boxes().size()));
        }
        progress->check();
    }
    pdf.setTitle(pages.LightRep1.Title);
    pdf.setPageLayout(sheetLayout(*sheets.front(), options.paper));
    ScaledPictureCache cache;
    QPainter painter;
    if (!painter.begin(&pdf)) {
        throw Error(QStringLiteral("Cannot start the PDF document."));
    }
    const double scale = pdf.logicalDpiY() / 96.0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(sheetLayout(*sheets[i], options.paper));
            if (!pdf.newPage()) {
                throw Error(QStringLiteral("Cannot start a new page of the PDF document."));
            }
        }
        PageRenderer::render(painter, *sheets[i], scale, QPoint(), &cache, options.calibration, progress);
    }
    if (!painter.end()) {
        throw Error(QStringLiteral("Cannot finish the PDF document."));
    }
}

} // namespace

void exportPdf(ComposedPages& pages, const QString& path, bool inlayPrint, int dpi,
               const SheetOptions& options, OutputProgress* progress) {
    requireNameOfItsOwn(path);
    // Qt's PDF engine does not report failed writes: the atomic file's device records them, and the
    // file replaces `path` only when every byte was written.
    writeFileAtomically(path, [&](QIODevice& device) {
        QPdfWriter pdf(&device);
        pdf.setResolution(dpi);
        pdf.setCreator(QStringLiteral("Platterwise"));
        writeSheets(pdf, pages, inlayPrint, options, progress);
    });
}

} // namespace pw
