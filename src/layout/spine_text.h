// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace pw {

// The angles of the left and right spine strips for a spineDirection (1..4); other values read as 1.
struct SpineAngles {
    int left;
    int right;
};
SpineAngles spineAngles(int spineDirection);

// Draws text turned by angle (90: reading upwards, 270: downwards) with no background. size is in
// points of the old screen: a character height of size × 2 pixels. The text's top-left corner in its
// own direction lies at (x, w + y + 5) for angles up to 90 and at (x + h, y + 5) beyond, w and h being
// the unturned text's extents, so at offsets (1, 1) it fills x 1…1 + h, y 6…6 + w either way.
void DrawSpineText(QPainter& painter, const QString& text, int xOffset, int yOffset, int angle,
                   const QColor& color, int size, const QString& face, bool bold);

} // namespace pw
