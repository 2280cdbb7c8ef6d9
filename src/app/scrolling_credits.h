// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QColor>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace pw {

// One credit line with its formatting codes taken out: "&b" bold, "&i" italic, "&u" underlined,
// "&cR,G,B;" the line's colour, "&&" an ampersand; capitals too. The codes hold for the whole line
// wherever they stand. Any other "&" is drawn as it stands.
struct CreditLine {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<QColor> color; // the credits' text colour when none

    static CreditLine parse(const QString& line);
    bool operator==(const CreditLine&) const = default;
};

// Lines of credits, each centred, one line height below the other. At rest they stand from the top
// edge down; started, they come up from below the bottom edge one pixel every interval, and once the
// whole text has passed the top edge they say so (afterLastLine) and come up from the bottom again.
// Tab reaches them, and Space then does what a click does.
class ScrollingCredits : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 50; // milliseconds

    explicit ScrollingCredits(QWidget* parent = nullptr);

    void setCredits(const QStringList& lines);
    const QList<CreditLine>& credits() const { return m_lines; }
    int lineHeight() const;
    // Where the first line's top stands, from the top edge.
    int firstLineTop() const { return m_top; }
    bool isMoving() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

    // Starts (or restarts) the lines from one line height below the bottom edge.
    void start();
    // One step of the timer: every line up one pixel.
    void advance();

Q_SIGNALS:
    void clicked();
    void afterLastLine();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<CreditLine> m_lines;
    QTimer m_timer;
    int m_top = 0;
};

} // namespace pw
