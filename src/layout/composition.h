// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "layout/disc_label.h"
#include "layout/layout_form.h"
#include "layout/text_fit.h"

#include <optional>
#include <QStringList>

namespace pw {

// The box alignment that a title's or subtitle's stored alignment asks for.
BoxAlignment boxAlignment(TextAlignment a);

// The two pages as composition filled them from one document: what the preview, a printer and a PDF draw.
struct ComposedPages {
    TLightRep LightRep1{QStringLiteral("LightRep1")}; // the front-and-back sheet
    TLightRep LightRep2{QStringLiteral("LightRep2")}; // the inlay sheet
    // The whole track list, one display line each, when the listing was laid out: the window shows it
    // (the "Vypis" box) before the pages are drawn.
    std::optional<QStringList> listing;
    bool inlayPrint = false; // whether the inlay sheet is printed
    TextFit textFit;         // what of the texts does not fit their boxes
    // The disc label, set on its sheet when the job's paper is known (discSheetPage); the label
    // sheet follows the cover sheets when discPrint is on.
    DiscLabel disc;
    bool discPrint = false;
    // The label as the preview's "Disc" view shows it: one label at the centre of a 120 × 120 mm page,
    // with its cut line.
    TLightRep LightRep3{QStringLiteral("LightRep3")};
};

// The designed pages before composition has set anything (what a layout shows before any document).
ComposedPages designedPages();

// What composition is run for: composing alone, showing the preview ("S") or printing ("T").
enum class ComposeMode { ComposeOnly, Preview, Print };

// Fills every box of the print layout from the document, in full on every run, so that what is
// rendered afterwards always shows the document as it is now.
class Composition {
public:
    // The designed layout with every box set from the document; pictures and colour fills reach
    // `bleedMm` (0–3 mm, ValueError outside that) beyond their cut lines.
    static ComposedPages compose(const CoverDocument& doc, double bleedMm = 0);

    // "%s - %s" of title and subtitle, or the title alone when the subtitle is empty.
    static QString spineText(const CoverDocument& doc);

private:
    static void composeTitles(TLightRep& page, const CoverDocument& doc);
    static void composeListing(ComposedPages& pages, const CoverDocument& doc);
    static void composeSpines(TLightRep& page, const CoverDocument& doc, const QString& text);
};

} // namespace pw
