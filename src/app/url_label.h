// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QLabel>

namespace pw {

// A caption that opens its link with the desktop's handler for the link's kind (mail, web) when
// the mouse button is pressed and released over it, or when it has the keyboard focus and Enter or
// Space is pressed; Tab reaches it. It shows the hand cursor, a focus frame while it has the focus,
// and navy once used.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    UrlLabel(const QString& caption, const QString& link, QWidget* parent = nullptr);

    QString link() const { return m_link; }
    bool visited() const { return m_visited; }

    // Opens the link and shows the label as visited.
    void open();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTextColor(const QColor& color);

    QString m_link;
    bool m_pressed = false;
    bool m_visited = false;
};

} // namespace pw
