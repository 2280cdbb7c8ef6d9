// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/busy_cursor.h"
#include "platform/wait_indicator.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QTimer>

class QDialog;

namespace pw {

// The designer's wait indicator: while the program waits for a device or a server it shows the busy
// cursor and holds back all user input, but windows keep painting. When the wait lasts, a small box
// with a Cancel button appears; Cancel (or closing that box) cancels the work.
class BusyState : public QObject, public WaitIndicator {
    Q_OBJECT
public:
    explicit BusyState(QWidget* window);
    ~BusyState() override;

    void begin(const QString& what, std::function<void()> cancel) override;
    void end() override;

    bool busy() const { return m_depth > 0; }
    // The box with the Cancel button (hidden until the wait lasts).
    QDialog* cancelBox() const { return m_box.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBox();

    std::unique_ptr<QDialog> m_box;
    QTimer m_delay;
    int m_depth = 0;
    std::function<void()> m_cancel;
    std::optional<BusyCursor> m_cursor; // while a request or a device command runs
};

} // namespace pw
