// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

namespace pw {

// A character of a flowing-text box at its place: the top-left corner of its cell in output pixels.
struct PlacedChar {
    QPoint pos;
    QString ch; // one character (two code units for a surrogate pair)
};

// The spacing of a flowing-text box, already scaled to the output.
struct FlowSpacing {
    int charSpace = 0;
    int wordSpace = 0;
    int lineStep = 0; // the font's em height plus the leading
    bool wordWrap = true;
};

// Lays text out word by word in the box rectangle (right and bottom exclusive). A token runs up to and
// including a space or a CR LF pair; it moves to a new line when it would end beyond the right edge and
// the pen is not at the left edge, so a token wider than the box is set at a line start and cut off by
// the box. Characters on lines that start below the box are not returned; the box would clip them.
std::vector<PlacedChar> layoutFlowingText(const QString& text, const QFontMetrics& metrics, const QRect& box,
                                          const FlowSpacing& spacing);

} // namespace pw
