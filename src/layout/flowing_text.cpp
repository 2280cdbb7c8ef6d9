// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/flowing_text.h"

namespace pw {

namespace {

// A token is the text up to and including a space or a CR LF pair, or up to the text's end. body
// keeps that ending, and layout strips it before setting the characters.
struct Token {
    QString body;
    bool endsWithSpace = false;
    bool endsWithBreak = false;
    qsizetype length = 0; // code units taken from the text
};

// A lone CR or LF is an ordinary character of the token. Example: "ab cd" read from 0 gives body
// "ab ", endsWithSpace and length 3; read from 3 it gives "cd" with neither flag set.
Token nextToken(const QString& text, qsizetype from) {
    Token t;
    qsizetype i = from;
    while (i < text.size()) {
        if (text[i] == QLatin1Char(' ')) {
            t.endsWithSpace = true;
            ++i;
            break;
        }
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            t.endsWithBreak = true;
            i += 2;
            break;
        }
        ++i;
    }
    t.length = i - from;
    t.body = text.mid(from, t.length);
    return t;
}

} // namespace

std::vector<PlacedChar> layoutFlowingText(const QString& text, const QFontMetrics& metrics, const QRect& box,
                                          const FlowSpacing& spacing) {
    std::vector<PlacedChar> out;
    const int left = box.left();
    const int right = box.left() + box.width();
    const int bottom = box.top() + box.height();
    int x = left;
    int y = box.top();
    auto newLine = [&] {
        x = left;
        y += spacing.lineStep;
    };
    qsizetype pos = 0;
    // The loop ends at the text's end, or once the pen's line starts at or below the box's bottom.
    while (pos < text.size() && y < bottom) {
        Token t = nextToken(text, pos);
        pos += t.length;
        // The width test measures the token together with its trailing space or CR LF. A token is
        // never moved off a line it starts, so one wider than the box stays there and runs past
        // the right edge.
        if (spacing.wordWrap && x > left && x + metrics.horizontalAdvance(t.body) > right) {
            newLine();
        }
        QString body = t.body;
        if (t.endsWithSpace) {
            body.chop(1);
        } else if (t.endsWithBreak) {
            body.chop(2);
        }
        for (qsizetype i = 0; i < body.size(); ++i) {
            QString ch(body[i]);
            if (body[i].isHighSurrogate() && i + 1 < body.size() && body[i + 1].isLowSurrogate()) {
                ch += body[++i];
            }
            if (y < bottom) {
                out.push_back({QPoint(x, y), ch});
            }
            x += metrics.horizontalAdvance(ch) + spacing.charSpace;
        }
        if (t.endsWithBreak) {
            // A break at the start of a line gives no empty line.
            if (x > left) {
                newLine();
            }
        } else {
            // Example: with charSpace 1 and wordSpace 5, "ab cd" puts c at b's position plus b's
            // advance plus 1 plus 5 pixels.
            x += t.endsWithSpace ? spacing.wordSpace : spacing.charSpace;
        }
    }
    return out;
}

} // namespace pw
