// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/light_rep.h"

namespace pw {

// The boxes of the front-and-back page (LightRep1), in drawing order.
enum class FrontBackBox {
    LRImage2, // the back card's picture
    LRImage1, // the front's picture
    LRItem1,  // crop marks LRItem1 … LRItem12
    LRItem2,
    LRItem3,
    LRItem4,
    LRItem5,
    LRItem6,
    LRItem7,
    LRItem8,
    LRItem9,
    LRItem10,
    LRItem11,
    LRItem12,
    LRItem13, // the title on the front
    LRItem14, // the subtitle on the front
    LRImage4, // the right spine strip
    LRImage3, // the left spine strip
    Listing,  // the track listing's first column
    Listing2, // its second column
};

// The boxes of the inlay page (LightRep2).
enum class InlayBox {
    LRImage5, // the inlay's picture
};

// The print layout as designed: the front-and-back page and the inlay page with every box at its start
// settings. Composition starts each run from a fresh copy, so nothing of one document stays for the next.
class TForm2 {
public:
    TForm2();

    TLightRep LightRep1{QStringLiteral("LightRep1")};
    TLightRep LightRep2{QStringLiteral("LightRep2")};

private:
    void buildFrontBackPage();
    void buildInlayPage();
};

} // namespace pw
