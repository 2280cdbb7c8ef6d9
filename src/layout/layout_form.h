#pragma once

#include "layout/light_rep.h"
#include "layout/scaled_picture_cache.h"

namespace pw {

// The hidden print layout: the front-and-back page and the inlay page with every box at its start
// settings. It lives as long as the program; composition fills its boxes before each rendering.
class TForm2 {
public:
    TForm2();

    TLightRep LightRep1{QStringLiteral("LightRep1")};
    TLightRep LightRep2{QStringLiteral("LightRep2")};

    // Resampled copies of the pictures last put into the boxes.
    ScaledPictureCache& pictureCache() { return m_cache; }

private:
    void buildFrontBackPage();
    void buildInlayPage();

    ScaledPictureCache m_cache;
};

} // namespace pw
