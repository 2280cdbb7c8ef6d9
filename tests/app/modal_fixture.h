// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Modal dialogs run their own event loop: a test answers them from a timer, once they show.

#include <functional>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace modal_fixture {

// Runs `action` once a visible top-level widget of that object name shows up; gives up after about
// ten seconds.
inline void whenShown(const QString& name, std::function<void(QWidget*)> action, int triesLeft = 500) {
    QTimer::singleShot(20, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) {
                action(w);
                return;
            }
        }
        if (triesLeft > 0) {
            whenShown(name, action, triesLeft - 1);
        }
    });
}

} // namespace modal_fixture
