// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "layout/disc_sheet.h"
#include "layout/light_rep.h"
#include "layout/text_fit.h"

#include <QColor>
#include <QImage>
#include <QPointF>

namespace pw {

// One line of text on the label: the title above the hole or the subtitle below it.
struct DiscText {
    QString text;
    QString font;
    int size = 0; // points
    bool bold = false;
    QColor color = Qt::black;
    TextAlignment alignment = AlignCentre;
};

// The disc label as composition takes it from the document, ready to be set on any sheet: a ring of
// `outerMm` across with a hole of `innerMm`, filled with the picture stretched over the ring's square
// or with `fill`, and the title and subtitle when the label carries them.
struct DiscLabel {
    double outerMm = DiscOuterDefault;
    double innerMm = DiscInnerDefault;
    QImage picture;
    QColor fill = Qt::white;
    bool data = true;
    DiscText title;
    DiscText subtitle;

    static DiscLabel fromDocument(const CoverDocument& doc);
};

// Where a label's texts go on its sheet (page pixels from the sheet's corner, right and bottom edges
// exclusive, as a layout box's): the title's box above
// the hole, the subtitle's below it, each kept inside the ring. A text box is as tall as the front's
// (its size in points + 45) where the ring leaves room, and as wide as the ring is at the box's edge
// farther from the centre.
struct DiscTextBoxes {
    QRect title;
    QRect subtitle;
};
DiscTextBoxes discTextBoxes(const DiscLabel& label, QPointF centrePx);

// The label sheet as a page: one ring per label centre of `sheet` on `jobPaper`, with the texts,
// the page on the sheet's own paper. `cutLine` adds the thin grey line along both edges of the ring
// that the preview shows (never printed).
TLightRep discSheetPage(const DiscLabel& label, const DiscSheet& sheet, Paper jobPaper, bool cutLine = false);

// What of the label's texts the ring cuts off, as the front's are measured.
void measureDiscTextFit(const DiscLabel& label, TextFit& fit);

} // namespace pw
