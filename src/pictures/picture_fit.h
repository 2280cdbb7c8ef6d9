// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace pw {

// The true proportions of a side's box on the printed sheet, in page pixels: the front 454 × 454
// (120 × 120 mm), the back card with its spines 567 × 446 (150 × 118 mm), the inlay 454 × 908
// (120 × 240 mm). The print layout's picture boxes have exactly these sizes. The disc label's picture
// is measured on the square around its ring.
QSize pictureBoxSize(Side side);

// The picture made to fit a box of `box`'s proportions, at the picture's own resolution: Stretch gives
// the picture unchanged (composition stretches it over the box); Fill crops it, centred, to the box's
// proportions; Fit pads it, centred, with `background` to the box's proportions. Since the result has
// the box's proportions, stretching it over the box keeps the picture's own proportions. No pixel of
// the picture is resampled. A null picture gives a null image.
QImage fitPicture(const QImage& picture, PictureFit fit, QSize box, const QColor& background);

// Makes the side's picture fit its box the given way, from the picture as read (the original stays in
// the slot for the next change); a Fit's margins take the side's colour. A side without a picture only
// keeps the choice for the next picture. Returns whether the document changed.
bool setPictureFit(CoverDocument& doc, Side side, PictureFit fit);

// After the side's colour changed: a Fit picture's margins take the new colour. Returns whether the
// document changed.
bool refitAfterColorChange(CoverDocument& doc, Side side);

// "stretch", "fill", "fit" (the command line's names); nothing for anything else.
std::optional<PictureFit> pictureFitFromName(const QString& name);
QString pictureFitName(PictureFit fit);

// The side's colour: frontColor, backColor, inlayColor or discColor.
WinColor sideColor(const CoverDocument& doc, Side side);

} // namespace pw
