// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/spine_text.h"

#include "layout/font_mapping.h"

#include <cmath>
#include <QFontMetrics>
#include <QPainter>

namespace pw {

// Direction 2 reads upwards on the left strip and downwards on the right, 3 the reverse, 4
// downwards on both; 1 and any value outside 2..4 read upwards on both.
SpineAngles spineAngles(int spineDirection) {
    switch (spineDirection) {
    case 2:
        return {90, 270};
    case 3:
        return {270, 90};
    case 4:
        return {270, 270};
    default:
        return {90, 90};
    }
}

void DrawSpineText(QPainter& painter, const QString& text, int xOffset, int yOffset, int angle,
                   const QColor& color, int size, const QString& face, bool bold) {
    painter.save(); // the caller's pen, brush and font come back on every path
    // size × 20 / 10 is size × 2, rounded: size 8 gives a 16-pixel character height.
    const int charHeight = int(std::lround(size * 20.0 / 10.0));
    const QFont font = layoutFont(face.left(31), charHeight, bold);
    painter.setFont(font);
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // For 90 the origin sits w below y + 5, so after turning the text ends at y + 5. For 270 it
    // sits h right of x, so the glyphs' tops face x + h.
    if (angle <= 90) {
        painter.translate(xOffset, w + yOffset + 5);
    } else {
        painter.translate(xOffset + h, yOffset + 5);
    }
    painter.rotate(-angle); // counter-clockwise on the page
    // Placing the baseline at the ascent puts the text's top edge on the turned origin, which the
    // offsets above rely on.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

} // namespace pw
