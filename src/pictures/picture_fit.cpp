// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_fit.h"

#include <cmath>
#include <QPainter>

namespace pw {

namespace {

// Formats a padded picture can be drawn into as they are; anything else becomes 32-bit RGB.
QImage::Format paddedFormat(QImage::Format f) {
    switch (f) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return f;
    default:
        return QImage::Format_RGB32;
    }
}

// The picture's width or height that gives the box's proportions for the other one, rounded.
int proportional(int other, int boxThis, int boxOther) {
    return std::max(1, int(std::lround(double(other) * boxThis / boxOther)));
}

} // namespace

QSize pictureBoxSize(Side side) {
    switch (side) {
    case Side::Back:
        return {567, 446};
    case Side::Inlay:
        return {454, 908};
    case Side::Disc:
        return {442, 442}; // the square around the label's ring (117 mm); only its proportions count
    default:
        return {454, 454};
    }
}

QImage fitPicture(const QImage& picture, PictureFit fit, QSize box, const QColor& background) {
    if (picture.isNull() || fit == PictureFit::Stretch || box.isEmpty()) {
        return picture;
    }
    const int w = picture.width();
    const int h = picture.height();
    // Compare w/h with box w/h without rounding: the picture is wider than the box when w·bh > h·bw.
    const qint64 lhs = qint64(w) * box.height();
    const qint64 rhs = qint64(h) * box.width();
    if (lhs == rhs) {
        return picture;
    }
    const bool wider = lhs > rhs;
    if (fit == PictureFit::Fill) {
        const QSize size = wider ? QSize(proportional(h, box.width(), box.height()), h)
                                 : QSize(w, proportional(w, box.height(), box.width()));
        if (size == picture.size()) {
            return picture;
        }
        const QPoint corner((w - size.width()) / 2, (h - size.height()) / 2);
        return picture.copy(QRect(corner, size));
    }
    const QSize size = wider ? QSize(w, proportional(w, box.height(), box.width()))
                             : QSize(proportional(h, box.width(), box.height()), h);
    if (size == picture.size()) {
        return picture;
    }
    QImage padded(size, paddedFormat(picture.format()));
    if (padded.isNull()) {
        return padded; // no memory for it; the caller keeps the picture as it was
    }
    padded.setDotsPerMeterX(picture.dotsPerMeterX());
    padded.setDotsPerMeterY(picture.dotsPerMeterY());
    QColor paper = background;
    paper.setAlpha(255);
    padded.fill(paper);
    QPainter p(&padded);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPoint((size.width() - w) / 2, (size.height() - h) / 2), picture);
    p.end();
    return padded;
}

WinColor sideColor(const CoverDocument& doc, Side side) {
    switch (side) {
    case Side::Back:
        return doc.backColor;
    case Side::Inlay:
        return doc.inlayColor;
    case Side::Disc:
        return doc.discColor;
    default:
        return doc.frontColor;
    }
}

namespace {

// Fits the side's picture anew from the picture as read, whatever fit it has now.
bool applyFit(CoverDocument& doc, Side side, PictureFit fit) {
    PictureSlot& slot = doc.picture(side);
    const PictureFit before = slot.currentFit();
    const QImage original = slot.asRead();
    QImage fitted = fitPicture(original, fit, pictureBoxSize(side), toQColor(sideColor(doc, side)));
    if (fitted.isNull()) {
        return false;
    }
    const bool changed = before != fit || fitted.cacheKey() != slot.image.cacheKey();
    slot.original = original;
    slot.image = std::move(fitted);
    slot.fit = fit;
    slot.fittedKey = slot.image.cacheKey();
    return changed;
}

} // namespace

bool setPictureFit(CoverDocument& doc, Side side, PictureFit fit) {
    PictureSlot& slot = doc.picture(side);
    if (slot.deferred()) {
        if (fit == PictureFit::Stretch) {
            const bool changed = slot.fit != fit;
            slot.fit = fit;
            return changed;
        }
        slot.decodeInFull(); // a fit is made from the whole picture
    }
    if (slot.image.isNull()) {
        const bool changed = slot.fit != fit;
        slot.fit = fit;
        return changed;
    }
    if (slot.currentFit() == fit) {
        return false;
    }
    return applyFit(doc, side, fit);
}

bool refitAfterColorChange(CoverDocument& doc, Side side) {
    if (doc.picture(side).currentFit() != PictureFit::Fit) {
        return false;
    }
    return applyFit(doc, side, PictureFit::Fit);
}

std::optional<PictureFit> pictureFitFromName(const QString& name) {
    for (PictureFit f : {PictureFit::Stretch, PictureFit::Fill, PictureFit::Fit}) {
        if (name == pictureFitName(f)) {
            return f;
        }
    }
    return std::nullopt;
}

QString pictureFitName(PictureFit fit) {
    switch (fit) {
    case PictureFit::Fill:
        return QStringLiteral("fill");
    case PictureFit::Fit:
        return QStringLiteral("fit");
    default:
        return QStringLiteral("stretch");
    }
}

} // namespace pw
