// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/layout_form.h"

namespace pw {

namespace {

LayoutBox pictureBox(const char* name, int left, int top, int width, int height, bool stretch) {
    LayoutBox b;
    b.name = QString::fromLatin1(name);
    b.kind = BoxKind::Picture;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.stretch = stretch;
    return b;
}

// Each crop mark is a small text box that draws "|" in the default font, 21 x 17 pixels with
// 2-pixel margins, named LRItem1 to LRItem12 by its number.
LayoutBox cropMark(int number, int left, int top) {
    LayoutBox b;
    b.name = QStringLiteral("LRItem%1").arg(number);
    b.left = left;
    b.top = top;
    b.width = 21;
    b.height = 17;
    b.text = QStringLiteral("|");
    b.hMargin = 2;
    b.vMargin = 2;
    return b;
}

// Titles span 437 pixels from x 8, centred across and down, in bold Arial, which installedFamily
// sets in Liberation Sans.
LayoutBox titleBox(const char* name, int top, int height, int fontSize) {
    LayoutBox b;
    b.name = QString::fromLatin1(name);
    b.left = 8;
    b.top = top;
    b.width = 437;
    b.height = height;
    b.alignment = BoxAlignment::Centre;
    b.layout = BoxLayout::Centre;
    b.font = BoxFont{QStringLiteral("Arial"), fontSize, true, Qt::black};
    return b;
}

// A listing column is flowing text 257 x 425 pixels from y 544, word-wrapped with 1 pixel between
// characters and 5 between words, in the default 8-point MS Sans Serif. The columns at x 28 and
// 288 leave 3 pixels between them (28 + 257 = 285).
LayoutBox listingBox(const char* name, int left) {
    LayoutBox b;
    b.name = QString::fromLatin1(name);
    b.kind = BoxKind::FlowingText;
    b.left = left;
    b.top = 544;
    b.width = 257;
    b.height = 425;
    b.charSpace = 1;
    b.wordSpace = 5;
    b.leading = 0;
    b.wordWrap = true;
    return b;
}

} // namespace

TForm2::TForm2() {
    buildFrontBackPage();
    buildInlayPage();
}

// Boxes must be added in FrontBackBox order, because box(id) indexes by position. The assert at
// the end checks that the last box landed where its enumerator says.
void TForm2::buildFrontBackPage() {
    TLightRep& p = LightRep1;
    p.Title = QStringLiteral("Platterwise");
    p.FirstPage = 1;
    p.LastPage = 2;
    p.areaName = QStringLiteral("LRLayoutPanel1");
    p.areaAlign = TLightRep::AreaAlign::Top;
    p.areaSize = QSize(720, 1060);

    // Both the back card's picture and the front's picture are stretched to fill their boxes.
    p.addBox(pictureBox("LRImage2", 0, 532, 567, 446, true));
    p.addBox(pictureBox("LRImage1", 0, 20, 454, 454, true));
    // Crop marks in drawing order LRItem1 … LRItem12.
    const int marks[12][2] = {{564, 504}, {-4, 504}, {-4, 980},  {564, 980}, {-4, 4},    {452, 4},
                              {452, 476}, {-4, 476}, {544, 980}, {16, 980},  {544, 504}, {16, 504}};
    // Mark i + 1 takes row i of the table, so the table's rows follow LRItem1 to LRItem12 in
    // FrontBackBox.
    for (int i = 0; i < 12; ++i) {
        p.addBox(cropMark(i + 1, marks[i][0], marks[i][1]));
    }
    // 20 and 14 points: 27 and 19 pixels high on the screen the layout was drawn for.
    p.addBox(titleBox("LRItem13", 72, 41, 20));
    p.addBox(titleBox("LRItem14", 128, 33, 14));
    // The two spine strips are not stretched.
    p.addBox(pictureBox("LRImage4", 548, 532, 21, 445, false));
    p.addBox(pictureBox("LRImage3", 0, 532, 21, 445, false));
    p.addBox(listingBox("Listing", 28));
    p.addBox(listingBox("Listing2", 288));
    Q_ASSERT(p.box(FrontBackBox::Listing2).name == QLatin1String("Listing2"));
}

// The inlay page has one box, index 0 of InlayBox: a stretched picture of 454 x 908 pixels, twice
// as tall as the front's.
void TForm2::buildInlayPage() {
    TLightRep& p = LightRep2;
    p.areaName = QStringLiteral("LRLayoutPanel2");
    p.areaAlign = TLightRep::AreaAlign::Client;
    p.areaSize = QSize(720, 1049);
    p.addBox(pictureBox("LRImage5", 76, 40, 454, 908, true));
}

} // namespace pw
