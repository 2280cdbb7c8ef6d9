// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/keyboard_access.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace pw::keyboard {

// The action is never shown, but adding it to the window makes F10 work, and WindowShortcut limits
// the key to when this window is active.
void addMenuBarKey(QMainWindow& window) {
    auto* key = new QAction(&window);
    key->setObjectName(QStringLiteral("MenuBarKey"));
    key->setShortcut(QKeySequence(Qt::Key_F10));
    key->setShortcutContext(Qt::WindowShortcut);
    window.addAction(key);
    // The lambda is dropped with the window, its context object. A menu bar with no menus leaves
    // F10 doing nothing.
    QObject::connect(key, &QAction::triggered, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        if (!bar->actions().isEmpty()) {
            bar->setFocus(Qt::ShortcutFocusReason);
            bar->setActiveAction(bar->actions().constFirst());
        }
    });
}

QKeySequence standardShortcut(QKeySequence::StandardKey key, const QKeySequence& fallback) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // keyBindings lists the platform's binding first, and only that one is used.
    return bindings.isEmpty() ? fallback : bindings.constFirst();
}

} // namespace pw::keyboard
