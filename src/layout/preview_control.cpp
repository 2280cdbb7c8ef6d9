// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/preview_control.h"

#include "base/error.h"
#include "layout/composition.h"
#include "layout/page_renderer.h"

#include <QPainter>

namespace pw {

QSize TLRPreviewControl::sheetSize(int zoom) {
    return QSize(zoom * TLightRep::PageSize.width() / 100, zoom * TLightRep::PageSize.height() / 100);
}

void TLRPreviewControl::StartPreview(TLightRep& page, QSize imageSize) {
    m_page = &page;
    // The canvas follows the image: the two pages' areas differ in height.
    if (m_canvas.size() != imageSize) {
        m_canvas = QImage(imageSize, QImage::Format_RGB32);
    }
    m_canvas.fill(Qt::white);
    page.setState(TLightRep::State::Previewing);
}

void TLRPreviewControl::RenderPreviewPage(int x, int y, int zoom, ScaledPictureCache* cache) {
    if (zoom < 25 || zoom > 100) {
        throw Error(QStringLiteral("Zoom %1 is out of range (25..100).").arg(zoom));
    }
    if (!m_page) {
        throw Error(QStringLiteral("No page to preview."));
    }
    // The page bitmap is kept from one preview to the next: a fresh one would cost more in new pages of
    // memory than filling it.
    if (m_sheet.size() != TLightRep::PageSize) {
        m_sheet = QImage(TLightRep::PageSize, QImage::Format_RGB32);
    }
    m_sheet.fill(Qt::white);
    {
        QPainter painter(&m_sheet);
        PageRenderer::render(painter, *m_page, 1.0, QPoint(), cache);
    }
    const QSize size = sheetSize(zoom);
    QPainter painter(&m_canvas);
    if (size != m_sheet.size()) {
        painter.drawImage(QPoint(x, y), m_sheet.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        painter.drawImage(QPoint(x, y), m_sheet);
    }
}

void TLRPreviewControl::EndPreview() {
    if (m_page) {
        m_page->setState(TLightRep::State::Idle);
    }
}

QImage renderPreview(ComposedPages& pages, TLRPreviewControl& control, PreviewView view, int zoom,
                     ScaledPictureCache* cache) {
    TLightRep& page = view == PreviewView::Inlay  ? pages.LightRep2
                      : view == PreviewView::Disc ? pages.LightRep3
                                                  : pages.LightRep1;
    control.StartPreview(page, page.areaSize);
    try {
        control.RenderPreviewPage(0, 0, zoom, cache);
    } catch (...) {
        control.EndPreview();
        throw;
    }
    control.EndPreview();
    return control.canvas();
}

} // namespace pw
