// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/page_renderer.h"

#include <exception>
#include <thread>
#include <vector>

#include "layout/calibration.h"
#include "layout/flowing_text.h"
#include "layout/font_mapping.h"
#include "layout/light_rep.h"
#include "layout/output_progress.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace pw {

namespace {

struct Placement {
    double originX; // page position of the layout area
    double originY;
    double scale;

    int dev(double v) const { return int(std::trunc(v * scale)); }
    int scaled(int v) const { return dev(v); }
    // The rectangle of (left, top) to (right, bottom) in page pixels of the area, right/bottom exclusive.
    QRect rect(int left, int top, int right, int bottom) const {
        const int l = dev(originX + left);
        const int t = dev(originY + top);
        return QRect(l, t, dev(originX + right) - l, dev(originY + bottom) - t);
    }
    // Text boxes use (left, top, right − 1, bottom − 1).
    QRect textRect(const LayoutBox& b) const { return rect(b.left, b.top, b.right() - 1, b.bottom() - 1); }
};

QFont boxFont(const LayoutBox& b, double scale) {
    return layoutFont(b.font.name, pointsToPixels(b.font.size, scale), b.font.bold);
}

Qt::Alignment horizontalFlag(BoxAlignment a) {
    switch (a) {
    case BoxAlignment::Right:
        return Qt::AlignRight;
    case BoxAlignment::Centre:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Fills an opaque text box and tells whether it has text to draw in a non-empty rectangle.
bool beginTextBox(QPainter& p, const LayoutBox& b, const QRect& r) {
    if (!b.transparent) {
        p.fillRect(r, b.color);
    }
    return !b.text.isEmpty() && !r.isEmpty();
}

void drawTextBox(QPainter& p, const LayoutBox& b, const Placement& pl) {
    const QRect r = pl.textRect(b);
    if (!beginTextBox(p, b, r)) {
        return;
    }
    const QFont font = boxFont(b, pl.scale);
    const QFontMetrics m(font);
    const int hm = pl.scaled(b.hMargin);
    const int vm = pl.scaled(b.vMargin);
    const int flags = int(horizontalFlag(b.alignment)) | Qt::AlignTop |
                      (b.wordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    const int h = m.boundingRect(QRect(0, 0, std::max(1, r.width() - hm), 1 << 20), flags, b.text).height();

    int x0 = r.left();
    int x1 = r.left() + r.width();
    if (b.alignment == BoxAlignment::Left) {
        x0 += hm;
    } else if (b.alignment == BoxAlignment::Right) {
        x1 -= hm;
    }
    int y = r.top() + vm;
    if (b.layout == BoxLayout::Bottom) {
        y = r.top() + r.height() - vm - h;
    } else if (b.layout == BoxLayout::Centre) {
        y = r.top() + (r.height() - h) / 2;
    }
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(b.font.color);
    // The text rectangle may be narrower than the text; drawing is limited by the clip, not by it.
    p.drawText(QRect(x0, y, std::max(0, x1 - x0), h), flags | Qt::TextDontClip, b.text);
    p.restore();
}

void drawFlowingTextBox(QPainter& p, const LayoutBox& b, const Placement& pl) {
    const QRect r = pl.textRect(b);
    if (!beginTextBox(p, b, r)) {
        return;
    }
    const QFont font = boxFont(b, pl.scale);
    const QFontMetrics m(font);
    const FlowSpacing spacing{pl.scaled(b.charSpace), pl.scaled(b.wordSpace),
                              font.pixelSize() + pl.scaled(b.leading), b.wordWrap};
    const std::vector<PlacedChar> chars = layoutFlowingText(b.text, m, r, spacing);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(b.font.color);
    for (const PlacedChar& c : chars) {
        p.drawText(QPoint(c.pos.x(), c.pos.y() + m.ascent()), c.ch);
    }
    p.restore();
}

// How a stretched or unstretched box maps its recipe's page pixels to the output.
DeviceMap mapFor(const LayoutBox& b, const Placement& pl) {
    const QSize ps = b.picture.size();
    DeviceMap map;
    map.originX = pl.originX + b.left;
    map.originY = pl.originY + b.top;
    map.kx = b.stretch ? double(b.width) / ps.width() : 1.0;
    map.ky = b.stretch ? double(b.height) / ps.height() : 1.0;
    map.scale = pl.scale;
    return map;
}

// Pictures still held as their JPEG are decoded side by side, one thread each, before anything of the
// page is drawn: a picture that cannot be decoded fails the page before the painter is touched.
void decodeAhead(const TLightRep& page, const Placement& pl) {
    std::vector<std::pair<const PictureRecipe*, QRect>> jobs;
    for (const LayoutBox& b : page.boxes()) {
        const PictureRecipe* recipe = b.kind == BoxKind::Picture ? b.picture.recipe() : nullptr;
        if (recipe && recipe->kind == PictureRecipe::Kind::Picture && recipe->source.isNull() &&
            recipe->encoded) {
            jobs.emplace_back(recipe, pictureArea(*recipe, mapFor(b, pl)));
        }
    }
    std::vector<std::exception_ptr> failures(jobs.size());
    const auto decode = [&](std::size_t i) {
        try {
            prepareDecode(*jobs[i].first, jobs[i].second);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < jobs.size(); ++i) {
            threads.emplace_back(decode, i);
        }
        if (!jobs.empty()) {
            decode(0);
        }
    } // joins the threads
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void drawPictureBox(QPainter& p, const LayoutBox& b, const Placement& pl, ScaledPictureCache* cache) {
    if (b.picture.isEmpty()) {
        return;
    }
    const QSize ps = b.picture.size();
    // Unstretched pictures are taken one picture pixel per page pixel, cut to the box.
    const int w = b.stretch ? b.width : std::min(ps.width(), b.width);
    const int h = b.stretch ? b.height : std::min(ps.height(), b.height);
    const QRect dev = pl.rect(b.left, b.top, b.left + w, b.top + h);
    if (dev.isEmpty()) {
        return;
    }
    const QRect src = b.stretch ? QRect(QPoint(0, 0), ps) : QRect(0, 0, w, h);
    p.save();
    if (const PictureRecipe* recipe = b.picture.recipe()) {
        const DeviceMap map = mapFor(b, pl);
        // A bleed reaches beyond the box; nothing else does.
        p.setClipRect(recipe->bleed.isNull() ? QRectF(dev) : bleedArea(*recipe, map).united(QRectF(dev)),
                      Qt::IntersectClip);
        paintRecipe(p, *recipe, map, cache);
    } else if (dev.size() == src.size()) {
        p.setClipRect(dev, Qt::IntersectClip);
        p.drawImage(dev.topLeft(), b.picture.bitmap(), src);
    } else {
        p.setClipRect(dev, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(dev), b.picture.bitmap(), QRectF(src));
    }
    p.restore();
}

} // namespace

void PageRenderer::render(QPainter& painter, const TLightRep& page, double scale, QPoint physicalOffset,
                          ScaledPictureCache* cache, const Calibration& calibration,
                          OutputProgress* progress) {
    if (!(scale > 0)) {
        scale = 1;
    }
    const Placement pl{double(page.areaPosition.x()), double(page.areaPosition.y()), scale};
    decodeAhead(page, pl);
    painter.save();
    // Whole output pixels, so every edge lands exactly where it would on an output without margins.
    painter.translate(-physicalOffset.x(), -physicalOffset.y());
    if (!calibration.isIdentity()) {
        // About the sheet's corner, in output pixels: 96 page pixels to the inch.
        painter.setTransform(calibration.transform(scale * 96.0 / 25.4), true);
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const LayoutBox& b : page.boxes()) {
        if (progress) {
            progress->check();
        }
        switch (b.kind) {
        case BoxKind::Text:
            drawTextBox(painter, b, pl);
            break;
        case BoxKind::FlowingText:
            drawFlowingTextBox(painter, b, pl);
            break;
        case BoxKind::Picture:
            drawPictureBox(painter, b, pl, cache);
            break;
        }
        if (progress) {
            progress->boxDone();
        }
    }
    painter.restore();
}

} // namespace pw
