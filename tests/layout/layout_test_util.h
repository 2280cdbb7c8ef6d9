// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "layout/page_renderer.h"

#include <QImage>
#include <QPainter>

namespace pw::test {

// The page at scale 1 on a white sheet, as the preview renders it before zooming.
// Pictures are resampled through `cache` when one is given.
inline QImage renderSheet(ComposedPages& layout, bool inlay = false, ScaledPictureCache* cache = nullptr) {
    QImage sheet(TLightRep::PageSize, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    PageRenderer::render(p, inlay ? layout.LightRep2 : layout.LightRep1, 1.0, QPoint(), cache);
    return sheet;
}

inline QImage composeAndRender(ComposedPages& layout, const CoverDocument& doc, bool inlay = false,
                               ScaledPictureCache* cache = nullptr) {
    layout = Composition::compose(doc);
    return renderSheet(layout, inlay, cache);
}

inline QImage solidImage(int w, int h, QColor c, QImage::Format f = QImage::Format_RGB888) {
    QImage img(w, h, f);
    img.fill(c);
    return img;
}

inline bool isDark(QRgb c) {
    return qGray(c) < 128;
}

// Non-white pixels in rect (right/bottom exclusive via QRect's width/height).
inline int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace pw::test
