// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/box_picture.h"

#include <QColor>
#include <QString>

namespace pw {

enum class BoxKind { Text, Picture, FlowingText };
enum class BoxAlignment { Left, Right, Centre };
enum class BoxLayout { Top, Centre, Bottom };

struct BoxFont {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8; // points
    bool bold = false;
    QColor color = Qt::black;
};

// One box of a layout area: place and size in page pixels relative to the area, and what it draws.
struct LayoutBox {
    QString name;
    BoxKind kind = BoxKind::Text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // Text and flowing-text boxes.
    QString text;
    BoxAlignment alignment = BoxAlignment::Left;
    BoxLayout layout = BoxLayout::Top;
    int hMargin = 0;
    int vMargin = 0;
    bool transparent = true;
    QColor color = Qt::white;
    bool wordWrap = false;
    BoxFont font;
    int charSpace = 0;
    int wordSpace = 0;
    int leading = 0;

    // Picture boxes.
    bool stretch = false;
    BoxPicture picture;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

} // namespace pw
