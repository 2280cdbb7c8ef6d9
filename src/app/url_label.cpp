// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/url_label.h"

#include <cmath>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace pw {

UrlLabel::UrlLabel(const QString& caption, const QString& link, QWidget* parent)
    : QLabel(caption, parent), m_link(link) {
    // The font is fixed rather than taken from the parent, and the underline marks the caption as
    // a link.
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setUnderline(true);
    setFont(f);
    // The colour goes through setTextColor, so on a dark window background the red is lightened
    // until it can be read.
    setTextColor(Qt::red);
    setCursor(Qt::PointingHandCursor);
    setToolTip(link);
    // Tab can reach the label, but a click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(link);
}

namespace {

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        // Turns an sRGB channel into linear light as the WCAG relative luminance does; the weights
        // below sum to 1, so white gives 1 and black gives 0.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The WCAG contrast ratio, from 1 to 21; for example black on white is (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The designed link colour where it can be read on the background; on a dark background the same hue
// made light enough to read.
QColor readableOn(QColor color, const QColor& background) {
    // Lightness only changes when the background's luminance is below 0.2, rising by 0.05 per step
    // for at most 20 steps until the ratio reaches 4.5. On a light background, the colour comes
    // back unchanged. A grey has a hue of -1, so it is treated as hue 0.
    for (int i = 0; i < 20 && contrast(color, background) < 4.5 && luminance(background) < 0.2; ++i) {
        color = QColor::fromHslF(color.hslHueF() < 0 ? 0 : color.hslHueF(), color.hslSaturationF(),
                                 std::min(1.0, color.lightnessF() + 0.05));
    }
    return color;
}

} // namespace

void UrlLabel::setTextColor(const QColor& color) {
    QPalette pal = palette();
    // The contrast is judged against the palette's Window colour, the background the label's text
    // is drawn on.
    pal.setColor(QPalette::WindowText, readableOn(color, pal.color(QPalette::Window)));
    setPalette(pal);
}

void UrlLabel::open() {
    m_visited = true;
    // The visited navy also goes through readableOn, so it too is lightened on a dark background.
    setTextColor(QColor(0, 0, 128));
    QDesktopServices::openUrl(QUrl(m_link));
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    // Only a left press is recorded; a press with another button leaves m_pressed false, so the
    // release that follows opens nothing.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the label; pressing on it and dragging off before letting go
    // opens nothing.
    const bool over = rect().contains(event->position().toPoint());
    event->accept();
    if (!m_pressed || event->button() != Qt::LeftButton || !over) {
        return;
    }
    m_pressed = false;
    open();
}

void UrlLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // KeypadModifier is allowed so the keypad's Enter works; the same keys with Shift, Ctrl or
        // Alt fall through to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            open();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void UrlLabel::paintEvent(QPaintEvent* event) {
    // The focus frame is drawn over the text QLabel has already painted; the background colour is
    // passed so the style can draw a frame that contrasts with it.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

} // namespace pw
