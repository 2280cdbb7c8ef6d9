// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/disc_label.h"

#include "layout/box_picture.h"
#include "layout/composition.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// 96 page pixels to the inch, e.g. a 120 mm disc is about 453.5 pixels across.
constexpr double LabelPixelsPerMm = 96.0 / 25.4;
// Room kept between a text box and the hole, and between a text box and the ring's outer edge.
constexpr double HoleGapMm = 2.0;
constexpr double EdgeGapMm = 1.5;

// A text box `height` tall between `nearEdge` and the ring's edge (distances from the centre, page
// pixels), as wide as the ring leaves at its far edge; shorter where the ring leaves less room.
QRect boxInRing(QPointF centre, double outerRadius, double nearEdge, int height, bool above) {
    // The room is the outer radius less the edge gap; the far edge is capped there and the width
    // is the chord at that distance. For 120 mm outer, 15 mm inner and size 24: room 221.1, near
    // 35.9, far 104.9, half width √(221.1² − 104.9²) ≈ 194.6.
    const double room = outerRadius - EdgeGapMm * LabelPixelsPerMm;
    const double farEdge = std::min(nearEdge + height, room);
    const double halfWidth = std::sqrt(std::max(0.0, room * room - farEdge * farEdge));
    // Edges are rounded inwards so the box stays inside the ring; a near edge past the room gives
    // zero width or height rather than a negative one.
    const int left = int(std::ceil(centre.x() - halfWidth));
    const int right = int(std::floor(centre.x() + halfWidth));
    const int top = above ? int(std::ceil(centre.y() - farEdge)) : int(std::ceil(centre.y() + nearEdge));
    const int bottom = above ? int(std::floor(centre.y() - nearEdge)) : int(std::floor(centre.y() + farEdge));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

LayoutBox labelTextBox(const char* name, const DiscText& t, const QRect& r) {
    LayoutBox b;
    b.name = QString::fromLatin1(name);
    b.kind = BoxKind::Text;
    b.left = r.left();
    b.top = r.top();
    b.width = r.width();
    b.height = r.height();
    b.text = t.text;
    b.alignment = boxAlignment(t.alignment);
    // Each label text is centred vertically in its box, in the title's or subtitle's own font.
    b.layout = BoxLayout::Centre;
    b.font = BoxFont{t.font, t.size, t.bold, t.color};
    return b;
}

} // namespace

DiscLabel DiscLabel::fromDocument(const CoverDocument& doc) {
    DiscLabel label;
    label.outerMm = doc.discOuter;
    label.innerMm = doc.discInner;
    // Without a present picture the label's picture stays null.
    if (doc.discPicture.present()) {
        label.picture = doc.discPicture.image;
    }
    label.fill = toQColor(doc.discColor);
    label.data = doc.discData;
    label.title =
        DiscText{doc.titleText,     doc.titleFont, doc.titleSize, doc.titleBold, toQColor(doc.titleColor),
                 doc.titleAlignment};
    label.subtitle = DiscText{doc.subtitleText,
                              doc.subtitleFont,
                              doc.subtitleSize,
                              doc.subtitleBold,
                              toQColor(doc.subtitleColor),
                              doc.subtitleAlignment};
    return label;
}

DiscTextBoxes discTextBoxes(const DiscLabel& label, QPointF centrePx) {
    const double outer = label.outerMm * LabelPixelsPerMm / 2;
    // Both boxes start the same distance from the centre, the hole's radius plus the gap: the
    // title above, the subtitle below.
    const double near = (label.innerMm / 2 + HoleGapMm) * LabelPixelsPerMm;
    return {boxInRing(centrePx, outer, near, label.title.size + 45, true),
            boxInRing(centrePx, outer, near, label.subtitle.size + 45, false)};
}

TLightRep discSheetPage(const DiscLabel& label, const DiscSheet& sheet, Paper jobPaper, bool cutLine) {
    TLightRep page(QStringLiteral("LightRep3"));
    page.Title = QStringLiteral("Platterwise");
    const QPageSize paper = sheet.pageSize(jobPaper);
    page.paper = paper;
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    page.areaName = QStringLiteral("LRLayoutPanel3");
    page.areaAlign = TLightRep::AreaAlign::Client;
    // With the area at the corner and no margins, page pixels count from the sheet's edge, e.g. A4
    // gives an area of 794 × 1123.
    page.areaPosition = QPoint(0, 0); // the sheet's own corner: label centres are given from it
    page.areaSize = QSize(int(std::lround(mm.width() * LabelPixelsPerMm)),
                          int(std::lround(mm.height() * LabelPixelsPerMm)));
    page.MarginTop = page.MarginLeft = page.MarginRight = page.MarginBottom = 0;

    const double radius = label.outerMm * LabelPixelsPerMm / 2;
    int number = 0;
    for (const QPointF& centreMm : sheet.centres(jobPaper)) {
        ++number;
        const QPointF centre = centreMm * LabelPixelsPerMm;
        // A box of whole page pixels around the ring; the ring itself is placed to fractions of one.
        const int left = int(std::floor(centre.x() - radius)) - 1;
        const int top = int(std::floor(centre.y() - radius)) - 1;
        const int right = int(std::ceil(centre.x() + radius)) + 1;
        const int bottom = int(std::ceil(centre.y() + radius)) + 1;
        auto recipe = std::make_shared<PictureRecipe>();
        recipe->kind = PictureRecipe::Kind::Disc;
        recipe->size = QSize(right - left, bottom - top);
        recipe->source = label.picture;
        recipe->fill = label.fill;
        // The centre is moved into the box's own pixels (300.4 − 72 = 228.4 in the example), and
        // the two sizes are diameters.
        recipe->disc = DiscShape{centre - QPointF(left, top), label.outerMm * LabelPixelsPerMm,
                                 label.innerMm * LabelPixelsPerMm, cutLine};
        LayoutBox ring;
        // Rings are numbered from 1 in the order the sheet gives its centres.
        ring.name = QStringLiteral("LRDisc%1").arg(number);
        ring.kind = BoxKind::Picture;
        ring.left = left;
        ring.top = top;
        ring.width = recipe->size.width();
        ring.height = recipe->size.height();
        ring.stretch = true;
        ring.picture = BoxPicture(std::shared_ptr<const PictureRecipe>(std::move(recipe)));
        page.addBox(std::move(ring));
        // With the label's data on, each ring gets a title and a subtitle box, under the same two
        // names for every label.
        if (label.data) {
            const DiscTextBoxes boxes = discTextBoxes(label, centre);
            page.addBox(labelTextBox("LRDiscTitle", label.title, boxes.title));
            page.addBox(labelTextBox("LRDiscSubtitle", label.subtitle, boxes.subtitle));
        }
    }
    return page;
}

void measureDiscTextFit(const DiscLabel& label, TextFit& fit) {
    // Both fits are cleared first, so a label without data reports nothing.
    fit.discTitle.reset();
    fit.discSubtitle.reset();
    if (!label.data) {
        return;
    }
    // Any centre serves: the boxes' sizes do not depend on where the label lies.
    const DiscTextBoxes boxes = discTextBoxes(label, QPointF(60, 60) * LabelPixelsPerMm);
    // Each text is measured as one line in its box, with the text's own font, size, weight and
    // alignment.
    const auto measure = [](const DiscText& t, const QRect& box) {
        return measureLineInBox(t.text, box, t.font, t.size, t.bold, t.alignment);
    };
    fit.discTitle = measure(label.title, boxes.title);
    fit.discSubtitle = measure(label.subtitle, boxes.subtitle);
}

} // namespace pw
