// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/scrolling_credits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace pw {

CreditLine CreditLine::parse(const QString& line) {
    // \G anchors the match at the offset handed to match(), so a colour code counts only when it
    // starts right after the '&'; each part has one to three digits, and the code must end in ';'.
    static const QRegularExpression Colour(QStringLiteral("\\G[cC](\\d{1,3}),(\\d{1,3}),(\\d{1,3});"));
    CreditLine out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A lone '&' at the very end has no code after it and is kept as text.
        if (line[i] != QLatin1Char('&') || i + 1 >= line.size()) {
            out.text += line[i];
            continue;
        }
        // Codes are read without regard to case, so "&B" counts as "&b".
        const QChar code = line[i + 1].toLower();
        if (code == QLatin1Char('&')) {
            out.text += QLatin1Char('&');
        } else if (code == QLatin1Char('b')) {
            out.bold = true;
        } else if (code == QLatin1Char('i')) {
            out.italic = true;
        } else if (code == QLatin1Char('u')) {
            out.underline = true;
        } else if (const QRegularExpressionMatch m = Colour.match(line, i + 1); m.hasMatch()) {
            // Each part is clamped to 255, so "&c300,10,5;" gives (255,10,5).
            auto part = [&](int n) { return std::min(m.captured(n).toInt(), 255); };
            out.color = QColor(part(1), part(2), part(3));
            // Moves i to the code's second-last character, and the ++i below plus the loop's own
            // step then pass its ';'. For "&c1,2,3;" with i at 0 the match is 7 long: i goes to 6,
            // then 7, then 8, the end.
            i += m.capturedLength() - 1;
        } else {
            // An unknown code keeps its '&', and the next pass reads the letter after it as plain
            // text.
            out.text += line[i];
            continue;
        }
        ++i;
    }
    return out;
}

ScrollingCredits::ScrollingCredits(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    m_timer.setInterval(DefaultInterval);
    setFocusPolicy(Qt::TabFocus);
    connect(&m_timer, &QTimer::timeout, this, &ScrollingCredits::advance);
}

void ScrollingCredits::setCredits(const QStringList& lines) {
    m_lines.clear();
    for (const QString& line : lines) {
        m_lines << CreditLine::parse(line);
    }
    update();
}

int ScrollingCredits::lineHeight() const {
    return fontMetrics().height();
}

void ScrollingCredits::start() {
    // Starting one line height below the bottom edge keeps the first line out of sight until it
    // has risen that far.
    m_top = height() + lineHeight();
    m_timer.start();
    update();
}

void ScrollingCredits::advance() {
    --m_top;
    update();
    // The last line's top is at m_top + (n-1)*h, so once m_top drops below -n*h that line lies
    // wholly above the top edge. With 3 lines of 13 pixels the wrap comes at m_top -40; with no
    // lines it comes as soon as m_top is below 0.
    if (m_top < -int(m_lines.size()) * lineHeight()) {
        // The position is reset before the signal, so a receiver already sees the restarted
        // scroll.
        m_top = height() + lineHeight();
        Q_EMIT afterLastLine(); // last: a receiver may close the window that holds us
    }
}

void ScrollingCredits::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const int h = lineHeight();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const int y = m_top + int(i) * h;
        // Lines wholly above or below the widget are skipped.
        if (y + h < 0 || y > height()) {
            continue;
        }
        const CreditLine& line = m_lines[i];
        QFont f = font();
        f.setBold(line.bold);
        f.setItalic(line.italic);
        f.setUnderline(line.underline);
        p.setFont(f);
        p.setPen(line.color.value_or(palette().color(QPalette::ButtonText)));
        p.drawText(QRect(0, y, width(), h), Qt::AlignHCenter | Qt::AlignTop, line.text);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

// Accepting the press keeps it from going on to the parent, so the release comes to this widget.
void ScrollingCredits::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ScrollingCredits::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the left button is released inside the widget, so dragging off it
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void ScrollingCredits::keyPressEvent(QKeyEvent* event) {
    // Only a plain Space counts; every other key, Tab among them, goes on to QWidget's own
    // handling.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace pw
