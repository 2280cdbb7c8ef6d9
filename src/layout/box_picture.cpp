// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/box_picture.h"

#include <utility>

#include "layout/picture_resampler.h"
#include "layout/scaled_picture_cache.h"
#include "layout/spine_text.h"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace pw {

int DeviceMap::x(double px) const {
    return int(std::trunc((originX + px * kx) * scale));
}
int DeviceMap::y(double py) const {
    return int(std::trunc((originY + py * ky) * scale));
}

QRect DeviceMap::rect(int left, int top, int right, int bottom) const {
    const int l = x(left);
    const int t = y(top);
    return QRect(l, t, x(right) - l, y(bottom) - t);
}

BoxPicture::BoxPicture(QImage bitmap) {
    if (!bitmap.isNull()) {
        m_state = std::make_shared<State>();
        m_state->bitmap = std::move(bitmap);
    }
}

BoxPicture::BoxPicture(std::shared_ptr<const PictureRecipe> recipe) {
    if (recipe && !recipe->size.isEmpty()) {
        m_state = std::make_shared<State>();
        m_state->recipe = std::move(recipe);
    }
}

QSize BoxPicture::size() const {
    if (!m_state) {
        return {};
    }
    return m_state->recipe ? m_state->recipe->size : m_state->bitmap.size();
}

const QImage& BoxPicture::bitmap() const {
    static const QImage none;
    if (!m_state) {
        return none;
    }
    State& s = *m_state;
    const std::lock_guard<std::mutex> lock(s.drawing);
    if (s.bitmap.isNull()) {
        QImage work(s.recipe->size, QImage::Format_RGB32);
        work.fill(Qt::white);
        QPainter painter(&work);
        paintRecipe(painter, *s.recipe, DeviceMap{}, nullptr);
        painter.end();
        s.bitmap = std::move(work);
    }
    return s.bitmap;
}

namespace {

// One page pixel wide lines are filled bands, so that both edges land on whole output pixels.
void outline(QPainter& p, const DeviceMap& m, int w, int h, const QColor& c) {
    p.fillRect(m.rect(0, 0, w, 1), c);
    p.fillRect(m.rect(0, h - 1, w, h), c);
    p.fillRect(m.rect(0, 0, 1, h), c);
    p.fillRect(m.rect(w - 1, 0, w, h), c);
}

// The dotted frame: three pixels on, three off, running on around the four sides from the top-left
// corner; each side leaves out its end point, which the next side begins with.
void dottedFrame(QPainter& p, const DeviceMap& m, int w, int h, const QColor& c) {
    struct Side {
        int x0, y0, dx, dy, n;
    };
    const Side sides[4] = {
        {0, 0, 1, 0, w - 1}, {w - 1, 0, 0, 1, h - 1}, {w - 1, h - 1, -1, 0, w - 1}, {0, h - 1, 0, -1, h - 1}};
    int index = 0;
    for (const Side& s : sides) {
        int runStart = -1;
        for (int i = 0; i <= s.n; ++i, ++index) {
            const bool on = i < s.n && (index / 3) % 2 == 0;
            if (on && runStart < 0) {
                runStart = i;
            }
            if (!on && runStart >= 0) {
                const int ax = s.x0 + s.dx * runStart, ay = s.y0 + s.dy * runStart;
                const int bx = s.x0 + s.dx * (i - 1), by = s.y0 + s.dy * (i - 1);
                p.fillRect(
                    m.rect(std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1),
                    c);
                runStart = -1;
            }
        }
        --index; // the end point that was not drawn
    }
}

void drawSource(QPainter& p, const QImage& source, const QRect& area, ScaledPictureCache* cache) {
    if (source.isNull() || area.isEmpty()) {
        return;
    }
    // Resample to the output's size, but never beyond the picture's own detail; the painter enlarges the
    // rest, so a small picture on a fine output is not blown up in memory first.
    const QSize size(std::min(area.width(), source.width()), std::min(area.height(), source.height()));
    constexpr qint64 SmallCopyPixels = 1'000'000;
    if (!(cache && cache->keeps(area.size())) &&
        (size == area.size() || qint64(size.width()) * size.height() > SmallCopyPixels)) {
        // A copy larger than the cache keeps (a printer's or a PDF's) goes to the painter band by band
        // as it is made, so an output costs at most two bands above the picture, whatever its size; a
        // large picture smaller than its box along one axis is enlarged smoothly in the bands.
        resampleInBands(source, area.size(), [&](const QImage& band, int top) {
            p.drawImage(area.topLeft() + QPoint(0, top), band);
        });
        return;
    }
    const QImage copy = cache ? cache->scaled(source, size) : resamplePicture(source, size);
    if (copy.size() == area.size()) {
        p.drawImage(area.topLeft(), copy);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(area), copy);
    p.restore();
}

// The recipe's picture for drawing into `area`: the side's picture, or one decoded from its JPEG at the
// least scale that still gives the area's pixels.
QImage sourceFor(const PictureRecipe& r, const QRect& area) {
    if (!r.source.isNull() || !r.encoded || area.isEmpty()) {
        return r.source;
    }
    {
        const std::lock_guard lock(r.prepared->mutex);
        if (r.prepared->area == area.size() && !r.prepared->picture.isNull()) {
            return std::exchange(r.prepared->picture, QImage());
        }
    }
    return decodePicture(*r.encoded, area.size());
}

// The picture over its whole box, and mirrored about each edge into the bleed beyond it.
void drawBleedingSource(QPainter& p, const PictureRecipe& r, const DeviceMap& m, ScaledPictureCache* cache) {
    const int w = r.size.width();
    const int h = r.size.height();
    const QRect area = pictureArea(r, m);
    const QImage source = sourceFor(r, area);
    p.fillRect(bleedArea(r, m), Qt::white);
    const int xs[3] = {m.x(-r.bleed.left()), area.left(), area.left() + area.width()};
    const int xe[3] = {area.left(), area.left() + area.width(), m.x(w + r.bleed.right())};
    const int ys[3] = {m.y(-r.bleed.top()), area.top(), area.top() + area.height()};
    const int ye[3] = {area.top(), area.top() + area.height(), m.y(h + r.bleed.bottom())};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect region(QPoint(xs[col], ys[row]), QPoint(xe[col] - 1, ye[row] - 1));
            if (region.isEmpty()) {
                continue;
            }
            p.save();
            p.setClipRect(region, Qt::IntersectClip);
            // Mirror about the edge the region lies beyond: x ↦ 2·edge − x.
            const double mx = col == 0 ? 2.0 * xe[0] : col == 2 ? 2.0 * xs[2] : 0.0;
            const double my = row == 0 ? 2.0 * ye[0] : row == 2 ? 2.0 * ys[2] : 0.0;
            p.translate(mx, my);
            p.scale(col == 1 ? 1 : -1, row == 1 ? 1 : -1);
            drawSource(p, source, area, cache);
            p.restore();
        }
    }
}

void drawMarks(QPainter& p, const PictureRecipe& r, const DeviceMap& m) {
    for (const QRectF& mark : r.marks) {
        const QRect d(QPoint(m.x(mark.left()), m.y(mark.top())),
                      QPoint(m.x(mark.right()) - 1, m.y(mark.bottom()) - 1));
        // A mark thinner than one output pixel still shows as one.
        p.fillRect(QRect(d.topLeft(), QSize(std::max(1, d.width()), std::max(1, d.height()))), Qt::black);
    }
}

// The ring, cut out exactly at the output's resolution: the picture over the ring's square, or the
// fill, clipped to the area between the two circles.
void drawDisc(QPainter& p, const PictureRecipe& r, const DeviceMap& m, ScaledPictureCache* cache) {
    const DiscShape& d = r.disc;
    const QPointF centre((m.originX + d.centre.x() * m.kx) * m.scale, (m.originY + d.centre.y() * m.ky) * m.scale);
    const double outer = d.outer / 2 * m.kx * m.scale;
    const double inner = d.inner / 2 * m.kx * m.scale;
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(centre, outer, outer);
    ring.addEllipse(centre, inner, inner);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (r.source.isNull()) {
        p.fillPath(ring, r.fill);
    } else {
        p.setClipPath(ring, Qt::IntersectClip);
        const QRect square(QPoint(int(std::floor(centre.x() - outer)), int(std::floor(centre.y() - outer))),
                           QPoint(int(std::ceil(centre.x() + outer)) - 1, int(std::ceil(centre.y() + outer)) - 1));
        drawSource(p, r.source, square, cache);
    }
    p.restore();
    if (d.cutLine) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(160, 160, 160), std::max(1.0, 0.5 * m.scale)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, outer, outer);
        p.drawEllipse(centre, inner, inner);
        p.restore();
    }
}

} // namespace

QRectF bleedArea(const PictureRecipe& r, const DeviceMap& m) {
    const int w = r.size.width();
    const int h = r.size.height();
    return QRectF(QPointF(m.x(-r.bleed.left()), m.y(-r.bleed.top())),
                  QPointF(m.x(w + r.bleed.right()), m.y(h + r.bleed.bottom())));
}

QRect pictureArea(const PictureRecipe& r, const DeviceMap& m) {
    const int w = r.size.width();
    const int h = r.size.height();
    return r.bleed.isNull() ? m.rect(0, 0, w - 1, h - 1) : m.rect(0, 0, w, h);
}

void prepareDecode(const PictureRecipe& r, const QRect& area) {
    if (!r.source.isNull() || !r.encoded || area.isEmpty()) {
        return;
    }
    QImage picture = decodePicture(*r.encoded, area.size());
    const std::lock_guard lock(r.prepared->mutex);
    r.prepared->area = area.size();
    r.prepared->picture = std::move(picture);
}

void paintRecipe(QPainter& p, const PictureRecipe& r, const DeviceMap& m, ScaledPictureCache* cache) {
    const int w = r.size.width();
    const int h = r.size.height();
    if (w <= 0 || h <= 0) {
        return;
    }
    if (r.kind == PictureRecipe::Kind::Marks) {
        drawMarks(p, r, m);
    } else if (r.kind == PictureRecipe::Kind::Disc) {
        drawDisc(p, r, m, cache);
    } else if (r.kind == PictureRecipe::Kind::Fill) {
        if (!r.bleed.isNull()) {
            p.fillRect(bleedArea(r, m), r.fill);
        }
        p.fillRect(m.rect(0, 0, w, h), r.fill);
        outline(p, m, w, h, Qt::black);
    } else if (!r.bleed.isNull()) {
        drawBleedingSource(p, r, m, cache);
        if (r.border) {
            dottedFrame(p, m, w, h, QColor(192, 192, 192));
        }
    } else {
        // The picture covers all but the last column and row, which stay white.
        p.fillRect(m.rect(0, 0, w, h), Qt::white);
        const QRect area = pictureArea(r, m);
        drawSource(p, sourceFor(r, area), area, cache);
        if (r.border) {
            dottedFrame(p, m, w, h, QColor(192, 192, 192));
        }
    }
    if (r.texts.empty()) {
        return;
    }
    p.save();
    p.setClipRect(m.rect(0, 0, w, h), Qt::IntersectClip);
    // Text is set at the output's own resolution under the page-to-output transform.
    p.translate(m.originX * m.scale, m.originY * m.scale);
    p.scale(m.kx * m.scale, m.ky * m.scale);
    for (const SpineText& t : r.texts) {
        DrawSpineText(p, t.text, t.xOffset, t.yOffset, t.angle, t.color, t.size, t.face, t.bold);
    }
    p.restore();
}

} // namespace pw
