// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once
// Ends a start-up benchmark once the watched window has painted for the first time, so that a process
// timer measures start-up to the first paint. With PW_BENCH_COUNT_WIDGETS set it first prints the
// window's widgets, how many of them show, and its size: the arguments of bench_bare_window.

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            if (qEnvironmentVariableIsSet("PW_BENCH_COUNT_WIDGETS")) {
                printCounts();
            }
            // Let this paint finish and reach the screen before leaving.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void printCounts() const {
        const QList<QWidget*> all = m_window->findChildren<QWidget*>();
        const auto showing = std::count_if(all.begin(), all.end(), [](QWidget* w) { return w->isVisible(); });
        std::printf("%lld %lld %d %d\n", static_cast<long long>(all.size() + 1),
                    static_cast<long long>(showing + 1), m_window->width(), m_window->height());
    }

    QWidget* m_window;
    bool m_seen = false;
};
