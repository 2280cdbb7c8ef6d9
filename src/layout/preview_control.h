// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QImage>
#include <QSize>

namespace pw {

struct ComposedPages;
class ScaledPictureCache;
class TLightRep;

// The preview renderer: keeps one off-screen canvas the size of the preview image, renders a page at
// scale 1 and copies it onto the canvas at the zoom. The page's bitmap is kept from one preview to
// the next.
class TLRPreviewControl {
public:
    // Binds to the page and an image of imageSize; makes the canvas at that size unless it has it, fills
    // it with white and puts the page into its preview state.
    void StartPreview(TLightRep& page, QSize imageSize);
    // Renders the page into a white 794 × 1123 bitmap and copies it, scaled to
    // trunc(zoom × 794 ÷ 100) × trunc(zoom × 1123 ÷ 100), onto the canvas at (x, y). A zoom outside
    // 25..100 is refused with an error.
    void RenderPreviewPage(int x, int y, int zoom, ScaledPictureCache* cache = nullptr);
    void EndPreview();

    // The canvas the preview image shows.
    const QImage& canvas() const { return m_canvas; }

    static QSize sheetSize(int zoom);

private:
    QImage m_canvas;
    QImage m_sheet; // the page at scale 1
    TLightRep* m_page = nullptr;
};

enum class PreviewView { FrontBack, Inlay, Disc };

// The preview step of composition: the chosen page on an image as large as its layout area. Pictures
// are resampled through `cache` when one is given, so that a later preview of the same pictures is quick.
QImage renderPreview(ComposedPages& pages, TLRPreviewControl& control, PreviewView view, int zoom,
                     ScaledPictureCache* cache = nullptr);

} // namespace pw
