// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include <memory>
#include <mutex>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace pw {

class ScaledPictureCache;

// Turned text on a spine strip, in the strip's page pixels.
struct SpineText {
    QString text;
    int angle = 90; // 90 reads upwards, 270 downwards
    QColor color = Qt::black;
    QString face;
    bool bold = false;
    int xOffset = 1;
    int yOffset = 1;
    int size = 8;
};

// The disc label's ring in a recipe's page pixels: its centre, placed to fractions of a pixel, and
// its two diameters. Nothing is drawn outside the outer circle or inside the hole.
struct DiscShape {
    QPointF centre;
    double outer = 0;
    double inner = 0;
    bool cutLine = false; // a thin grey line along both edges, for the preview only
};

// How a composed box picture is made, so that it can be drawn again at any output resolution.
struct PictureRecipe {
    enum class Kind { Picture, Fill, Marks, Disc };
    Kind kind = Kind::Fill;
    QSize size;              // page pixels
    QImage source;           // Picture: the side's picture at its own resolution (may be null)
    // Picture: the JPEG the side's picture is still held as, when `source` is null; each drawing decodes
    // it at the least DCT scale that gives the output's pixels.
    std::shared_ptr<const EncodedPicture> encoded;
    // A decode of `encoded` made ahead for the next drawing (prepareDecode), taken by it.
    struct Prepared {
        std::mutex mutex;
        QSize area;
        QImage picture;
    };
    std::shared_ptr<Prepared> prepared = std::make_shared<Prepared>();
    bool border = false;     // Picture: the silver dotted frame
    QColor fill = Qt::white; // Fill: the colour inside the black outline
    std::vector<SpineText> texts;
    // How far the picture or the fill reaches beyond each edge, in page pixels (the bleed); outlines,
    // the dotted frame and texts stay on the edges. With a bleed a picture covers its last column and
    // row too, and mirrored copies of its edges fill the bleed, so a cut a little outside shows the
    // picture going on rather than a white line.
    QMarginsF bleed;
    // Drawn marks (Kind::Marks): black rectangles in page pixels, placed to fractions of a pixel.
    std::vector<QRectF> marks;
    // Kind::Disc: the ring that the picture (stretched over the ring's square) or the fill is cut to.
    DiscShape disc;
};

// Maps a recipe's page pixels to output pixels: x becomes trunc((originX + x × kx) × s), so the outer
// edges land exactly where the box's own edges do.
struct DeviceMap {
    double originX = 0;
    double originY = 0;
    double kx = 1;
    double ky = 1;
    double scale = 1;

    int x(double px) const;
    int y(double py) const;
    QRect rect(int left, int top, int right, int bottom) const; // page edges, right/bottom exclusive
};

// Draws a recipe. The cache, when given, keeps resampled copies of the source picture.
void paintRecipe(QPainter& painter, const PictureRecipe& recipe, const DeviceMap& map,
                 ScaledPictureCache* cache);

// Where a recipe's picture is drawn on the output (its box, less the last column and row unless it bleeds).
QRect pictureArea(const PictureRecipe& recipe, const DeviceMap& map);

// Decodes a recipe's JPEG for drawing into `area` ahead of the drawing (on another thread, so that several
// pictures are decoded at once); the next drawing into that area takes it. Nothing for a recipe without a
// JPEG. Throws what the decode throws.
void prepareDecode(const PictureRecipe& recipe, const QRect& area);

// Where a recipe draws on the output, its bleed included.
QRectF bleedArea(const PictureRecipe& recipe, const DeviceMap& map);

// What a picture box holds: a plain bitmap at page resolution, or the recipe of a composed picture,
// which is drawn at whatever resolution the output has. A composed picture's page-resolution bitmap is
// made only when something asks for it, since neither printing nor a zoomed preview draws it.
class BoxPicture {
public:
    BoxPicture() = default;
    explicit BoxPicture(QImage bitmap);
    explicit BoxPicture(std::shared_ptr<const PictureRecipe> recipe);

    bool isEmpty() const { return !m_state; }
    QSize size() const;
    const QImage& bitmap() const;
    const PictureRecipe* recipe() const { return m_state ? m_state->recipe.get() : nullptr; }

private:
    struct State {
        std::shared_ptr<const PictureRecipe> recipe;
        std::mutex drawing;
        QImage bitmap; // drawn at the first call of bitmap()
    };
    std::shared_ptr<State> m_state; // shared by copies, so a bitmap is drawn once for all of them
};

} // namespace pw
